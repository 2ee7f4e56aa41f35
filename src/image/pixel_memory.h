#pragma once
// Memory for pixels and per-pixel planes whose bytes are left as they come, for a writer that
// sets every one.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace korvanta {

// size bytes, aligned for vector loads. Large blocks come from regions mapped from the system
// in whole huge pages where the system offers them: a command touches each of a full-screen
// picture's pages once, and a page's first touch (a fault, and under some hypervisors a second
// one in the host) cost more than converting the picture. Several blocks share a region, which
// is returned to the system when the last of them is freed. Safe to call from any thread.
std::shared_ptr<std::uint8_t[]> PixelMemory(std::size_t size);

}  // namespace korvanta
