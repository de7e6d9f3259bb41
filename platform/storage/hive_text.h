#pragma once
// The byte encodings a hive file may come in. Exports from other tools are
// UTF-16 with a byte-order mark; files written by hand are UTF-8, with or
// without one. The parser works on UTF-8 and the file is written back in the
// encoding it was read in, so a file that nobody changed keeps its bytes.

#include <string>
#include <string_view>

namespace orrin {

enum class HiveEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be };

struct DecodedHiveText {
    HiveEncoding encoding = HiveEncoding::Utf8;
    std::string text;  // UTF-8; unpaired UTF-16 surrogates kept as three-byte sequences
    std::string tail;  // an odd last byte of a UTF-16 file, kept as it was
};

// UTF-8 bytes are taken over as they are, without a copy.
DecodedHiveText DecodeHiveText(std::string bytes);
// The exact inverse of DecodeHiveText for what it produced.
std::string EncodeHiveText(HiveEncoding encoding, std::string_view text, std::string_view tail = {});

}  // namespace orrin
