/*
 * Fits the shared schedule payloads and play-list upload into the function-pointer shapes of
 * EditionHooks, and checks edition values against their ranges. Each payload is copied from its
 * fixed-size byte array into a vector.
 */
#include "editor/editionTraits.h"

#include "link/playListUpload.h"
#include "link/signCommands.h"

#include <string>

namespace glimora {

std::vector<uint8_t> SharedOpenClosePayload(ProjectModel& project, int temperatureCorrection) {
    const OpenClosePayloadBytes bytes = OpenClosePayload(project.OpenCloseTimes(), temperatureCorrection);
    return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> SharedBrightnessPayload(ProjectModel& project) {
    const BrightnessPayloadBytes bytes = BrightnessPayload(project.BrightPeriods());
    return {bytes.begin(), bytes.end()};
}

std::unique_ptr<UploadContent> MakePlayListUpload(const UploadSources& sources, const EditionTraits& edition,
                                                  std::span<const gfx::Color> textColours) {
    // The text colours are the caller's span, not edition.Colours.
    return std::make_unique<PlayListUpload>(sources.Project, sources.FrameCache, sources.Encoder, sources.Backgrounds,
                                            edition.Upload, edition.Fonts, textColours, edition.Panel.VisiblePlayRows);
}

void CheckEditionValue(const char* name, long long value, long long first, long long last, const char* holds) {
    // Both ends count as inside. A value of 12 against 1..10 throws "Edition value <name> is 12,
    // outside 1..10, " followed by holds.
    if (value >= first && value <= last) return;
    throw EditionError("Edition value " + std::string(name) + " is " + std::to_string(value) + ", outside " +
                       std::to_string(first) + ".." + std::to_string(last) + ", " + holds);
}

}  // namespace glimora
