/*
 * Packs sprite bytes with ZX0 and lays the result out for an include file or a one-file binary.
 * PackForSave checks the size, packs and reports; its result goes to WritePackedAsm together with
 * the unpacked size, or its bytes are collected as one of the streams OffsetTableFile joins.
 */
#include "export/packed_output.h"

#include <algorithm>

#include "core/errors.h"
#include "export/asm_syntax.h"
#include "export/asm_writer.h"

namespace korvanta {

Message PackedStatus(const std::string& name, std::size_t before, std::size_t after) {
  return Message(MessageId::PackedSizes, name, before, after);
}

zx0::Packed PackForSave(const std::vector<std::uint8_t>& bytes, const std::string& name,
                        UserInterface& ui) {
  // The unpacked bytes must fit the Z80's memory beside the program; the packer refuses more
  // than 64 KB, and the user is told which data and by how much.
  if (bytes.size() > zx0::kMaxInput)
    throw ERangeError(Message(MessageId::PackTooLarge, name, std::to_string(bytes.size())));
  zx0::Packed packed = zx0::Compress(bytes);
  ui.ShowStatus(PackedStatus(name, bytes.size(), packed.bytes.size()));
  if (packed.bytes.size() > bytes.size()) {
    ui.ShowStatus(Message(MessageId::PackedGrew, name));
  }
  return packed;
}

void WritePackedAsm(TextFile& out, const std::string& label, const zx0::Packed& packed,
                    std::size_t unpackedSize, int syntax) {
  const AsmDialect& dialect = DialectOf(syntax);
  out.WriteLine(AsmEquate(label + "_SIZE", std::to_string(unpackedSize), syntax));
  out.WriteLine(AsmEquate(label + "_DELTA", std::to_string(packed.delta), syntax));
  const std::string first = LabelColumn(label + std::string(dialect.labelSuffix));
  const std::string blank(kLabelColumnWidth, ' ');
  // Sixteen bytes a line, the label on the first: 40 bytes give lines of 16, 16 and 8.
  for (std::size_t at = 0; at < packed.bytes.size(); at += 16) {
    std::string line = (at == 0 ? first : blank) + std::string(dialect.db) + " ";
    for (std::size_t k = at; k < std::min(at + 16, packed.bytes.size()); ++k)
      line += (k == at ? "" : ",") + std::to_string(packed.bytes[k]);
    out.WriteLine(line);
  }
}

std::vector<std::uint8_t> OffsetTableFile(const std::vector<std::vector<std::uint8_t>>& streams) {
  std::vector<std::uint8_t> file;
  // The first stream starts right after the table. Streams of 10 and 5 bytes get offsets 4 and 14,
  // in a file of 19 bytes.
  std::size_t offset = 2 * streams.size();
  for (const auto& stream : streams) {
    // Tests where a stream starts, not where it ends, so the last one may run past 65535.
    if (offset > 0xFFFF) {
      // Two bytes are written per earlier stream, which makes this the stream's number counted
      // from 1.
      const auto stream = static_cast<int>(file.size() / 2 + 1);
      throw ERangeError(Message(MessageId::OffsetTableTooLarge, stream, std::to_string(offset)));
    }
    file.push_back(static_cast<std::uint8_t>(offset & 0xFF));
    file.push_back(static_cast<std::uint8_t>(offset >> 8));
    offset += stream.size();
  }
  for (const auto& stream : streams) file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

}  // namespace korvanta
