// The benchmarks' peer for GIF composition: giflib's decoded frames composed as a plain program
// does it.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <vector>

namespace glimora::bench {

// Composes every frame of a slurped GIF under the disposal rules on a screen of 0xFFRRGGBB
// pixels, black at first; `saved` holds what disposal 3 restores.
void ComposeSaved(const GifFileType* gif, std::vector<uint32_t>& screen, std::vector<uint32_t>& saved);

}  // namespace glimora::bench
