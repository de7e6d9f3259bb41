// libFuzzer harness for the hive's parser: any bytes parse, without a fault
// of memory or arithmetic, and what the document writes reads back the same.
// Run with tools/fuzz/fuzz_hive.sh.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/storage/hive_document.h"

namespace {

const char* kKey = "HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1";
const char* kNames[] = {"Speed", "Count3", "A", ""};

void Require(bool held) {
    if (!held) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto doc = orrin::HiveDocument::Parse(std::string(bytes));
    const std::string once = doc.Serialize();
    // Writing twice gives the same bytes, and every value reads the same again.
    auto reread = orrin::HiveDocument::Parse(once);
    Require(reread.Serialize() == once);
    for (const char* name : kNames) Require(reread.FindValue(kKey, name) == doc.FindValue(kKey, name));
    // A value set is the value read back, and costs no other value.
    doc.SetValue(kKey, orrin::HiveValue{"Speed", orrin::REG_DWORD, {1, 2, 3, 4}});
    auto changed = orrin::HiveDocument::Parse(doc.Serialize());
    Require(changed.FindValue(kKey, "speed")->data == std::vector<uint8_t>({1, 2, 3, 4}));
    for (const char* name : kNames)
        if (std::string_view(name) != "Speed") Require(changed.FindValue(kKey, name) == reread.FindValue(kKey, name));
    return 0;
}
