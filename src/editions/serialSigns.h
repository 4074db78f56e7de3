#pragma once
// What the red/green 48 × 48 signs and the green 96 × 96 signs share on their line: one link,
// and one way of cutting an upload into packets. Each edition takes these values as they are or
// changes the few that differ.

#include "editor/editionTraits.h"
#include "imaging/textFonts.h"
#include "link/linkProfile.h"
#include "link/upload.h"

namespace glimora {

// The Add dialog's choice of animation files.
inline constexpr char kSerialSignsAnimationFilter[] =
    "animation file(*.CRS;*.BMP;*.JPG;*.GIF;*.AVI)|*.CRS;*.BMP;*.JPG;*.GIF;*.AVI|CRS file (*.CRS)|*.crs|"
    "Bitmaps (*.BMP)|*.BMP|JPEG Image File (*.JPG)|*.jpg|GIF Image (*.GIF)|*.GIF|AVI Image (*.AVI)|*.AVI";

inline constexpr LinkProfile kSerialSignsLink{
    "9600,N,8,1",  // PortSettings
    9600,          // BaudRate
    true,          // HasTarget
    0xFF,          // SelectTarget
    0x02,          // CommandTarget
    5,             // AckSize
    5,             // Attempts
    160,           // WaitPerReceiverMs
    1000,          // WaitBaseMs
    true,          // SkipAfterSilence
    1,             // SelectCommand
    0,             // ClockCommand
    2,             // OpenCloseCommand
    3,             // BrightnessCommand
};

inline constexpr UploadProfile kSerialSignsUpload{
    3000,  // MaxFrames
    200,   // MaxHeaders
    256,   // PacketDataBytes
    16,    // PacketsPerGroup
    1,     // BlockNumberBytes
    0x02,  // FirstBlockByte
    10,    // FirstDataCommand
    0x80,  // GroupEndCommand
    true,  // ClosingHasBlock
    5,     // HeaderCommand
    29,    // HeadersPerPacket
    4,     // EndCommand
    'd',   // EndMark
};

// The text items' fonts, by FontIndex.
inline constexpr const char* kSerialSignsFontNames[] = {"Verdana", "Tahoma", "Arial Narrow"};

// A fixed window; the clock starts after 25 ms. Control table: receiver, animation and text boxes
// from entry 0, row buttons from 52, thumbnails from 73, the cross pictures from 94.
inline constexpr WindowShape kSerialSignsWindow{
    .Resizable = false,
    .Width = 0,
    .Height = 0,
    .FirstTickMs = 25,
    .Controls = {.Entries = 115, .Pictures = 93, .CheckBoxes = 0, .RowButtons = 51, .Thumbnails = 72},
    .ParkingArrows = true,
};

// The schedule dialogs as the forms draw them: no days' heading, the first byte of the open/close
// times kept as loaded.
inline constexpr EditionDialogs kSerialSignsDialogs{
    .TranslationEditor = true,
    .Bright = {.Width = 491, .Height = 265, .ButtonsTop = 210},
    .OpenClose = {.Width = 538,
                  .Height = 355,
                  .DaysHeading = 0,
                  .ButtonsTop = 306,
                  .EtchedWeekPanel = false,
                  .StoresAlwaysOpen = false},
};

}  // namespace glimora
