#pragma once
// What the fuzz targets share: how a target is declared, the offscreen application for the
// routines that draw text, a work folder for the routines that read files, the animation files
// a fuzzed project may name, and how a finding stops the run.
//
// Built with GLIMORA_LIBFUZZER, a target is libFuzzer's entry point; built into the test suite,
// it is the function FuzzTarget_<name>, which the replay test calls on every kept input.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#ifdef GLIMORA_LIBFUZZER
#define GLIMORA_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#else
#define GLIMORA_FUZZ_TARGET(name) int FuzzTarget_##name(const uint8_t* data, size_t size)
#endif

namespace glimora {
struct EditionTraits;
}

namespace glimora::fuzz {

// The three programs' editions, picked by a byte of the input: 48, 96, then the colour 48.
inline constexpr int kEditions = 3;
const EditionTraits& Edition(uint8_t pick);

// Creates an offscreen GUI application, once, when the process has no application yet.
void EnsureApplication();
// A folder of this process, removed when it ends.
QString WorkFolder();
// Writes the bytes to WorkFolder()/name and gives the file's path.
QString WriteInput(const QString& name, std::span<const uint8_t> bytes);

// The animation files that fuzzed projects name, and where they lie.
inline constexpr const char* kAnimationNames[] = {"anim.gif", "still.bmp", "photo.jpg", "arrow-right.gif",
                                                  "arrow-left.gif"};
// WorkFolder()/Animations with those files in it, made on first use.
QString AnimationsFolder();

// A small animation written by the GIF unit: frames of every disposal, transparency, a local
// table and an interlaced frame.
std::vector<uint8_t> SampleGif(int width, int height, int frames);

// Reports what went wrong and aborts: libFuzzer keeps the input, the replay test fails.
[[noreturn]] void Fail(const char* what);

}  // namespace glimora::fuzz
