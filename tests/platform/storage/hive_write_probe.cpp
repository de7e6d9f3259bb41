// One write to the hive at argv[1], for tests that watch from outside how it is done.
#include "platform/storage/hive_file.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const orrin::HiveFile hive(argv[1]);
    const auto written = hive.Update([](orrin::HiveDocument& d) {
        d.SetValue("HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1",
                   orrin::HiveValue{"Speed", orrin::REG_DWORD, {7, 0, 0, 0}});
    });
    return written ? 0 : 1;
}
