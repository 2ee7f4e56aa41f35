#pragma once
// Saving sprite data packed (Settings::compression): the bytes that would be saved unpacked,
// packed as one ZX0 stream, with a status line naming both sizes.
#include <cstdint>
#include <string>
#include <vector>

#include "compress/zx0.h"
#include "core/file_output.h"
#include "core/user_interface.h"

namespace korvanta {

// Packs bytes and tells the user "name: 256 -> 73 bájt (ZX0)"; data that grew is still packed
// (the program's unpacker expects a stream) and a warning says so.
zx0::Packed PackForSave(const std::vector<std::uint8_t>& bytes, const std::string& name,
                        UserInterface& ui);

// The status line of a packed output.
Message PackedStatus(const std::string& name, std::size_t before, std::size_t after);

// A packed block of an include file: LABEL_SIZE and LABEL_DELTA equates (the unpacked size and
// the in-place margin) in the dialect's form, then the packed bytes under the label.
void WritePackedAsm(TextFile& out, const std::string& label, const zx0::Packed& packed,
                    std::size_t unpackedSize, int syntax);

// The one-file binary save of several pictures packed one by one: a table of 16-bit
// little-endian offsets from the start of the file, one per stream, then the streams. A stream
// that would start past byte 65535 cannot be named by the table: ERangeError saying so.
std::vector<std::uint8_t> OffsetTableFile(const std::vector<std::vector<std::uint8_t>>& streams);

}  // namespace korvanta
