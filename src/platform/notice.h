#pragma once
// The messages the program itself words, beyond the texts of the forms and the language table:
// each has an identity (a NoticeId with its arguments), and one catalogue gives its words in
// the six interface languages. The layers that find a failure report it as a Notice; the window
// that shows it picks the language. English stays the words of what() and of the tests.

#include <QString>

#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace glimora {

// Every message of the catalogue (noticeCatalogue.cpp); %1, %2, … stand for its arguments.
enum class NoticeId : int {
    Verbatim,  // no words of its own: a name, a number, or a text the system or a file gave
    Lines,     // its arguments, one per line
    Reasons,   // its arguments, one after the other, separated by "; "

    // Files
    CannotSave,          // Cannot save "%1": %2
    ShortWrite,          // only %1 of %2 bytes could be written
    CannotOpenFile,      // Cannot open "%1": %2
    CannotReadFile,      // Cannot read "%1": %2
    NotAFile,            // it is %1, not a file.
    KindFolder,          // a folder
    KindPipe,            // a named pipe (FIFO)
    KindDevice,          // a device
    KindSocket,          // a socket
    KindOther,           // no regular file
    NotAProjectFile,     // "%1" is not a project file: it holds %2 bytes, a project file %3.
    SettingsNotWritten,  // Cannot write the settings file "%1".
    SettingsDamaged,     // The settings file "%1" is damaged.
    StreamCannotOpen,    // Cannot open file "%1". %2
    StreamCannotRead,    // Cannot read file "%1". %2

    // Pictures and animations
    ImageTooLarge,           // Image too large
    PictureTooLarge,         // Image too large (%1 x %2)
    PictureHasNoPixels,      // Image has no pixels (%1 x %2)
    ImageHasNoPixels,        // Image has no pixels
    NoPictureInIt,           // No picture in it
    OutOfMemory,             // Out of memory
    CannotReadBmp,           // Cannot read BMP file "%1": %2
    NotABmpFile,             // Not a BMP file
    BmpPixelsPastEnd,        // Its pixels would start past the end of the file
    BmpPixelsCut,            // The file is cut short: pixels are missing
    CannotReadJpeg,          // Cannot read JPEG file "%1": %2
    JpegStalled,             // Decoder stalled
    CannotReadGif,           // Cannot read GIF file "%1": %2
    AnimationNameEmpty,      // Animation file name is empty
    AnimationNameRefused,    // Animation file name "%1" is refused: only a bare file name is allowed
    AnimationNotRegular,     // Animation file "%1" is not a regular file
    AnimationNotFound,       // Animation file "%1" not found in "%2"
    AnimationTooBig,         // Animation "%1" does not fit in the frame cache (%2 MB)
    AnimationOutOfMemory,    // Cannot decode animation "%1": Out of memory
    AnimationCannotDecode,   // Cannot decode animation "%1"
    CannotOpenVideo,         // Cannot open video "%1": %2
    CannotReadVideo,         // Cannot read video "%1": %2
    CannotDecodeVideo,       // Cannot decode video "%1": %2
    VideoNotOpen,            // not open
    VideoNoPictureAt,        // no picture at %1 ms
    VideoNoStream,           // no video in it
    VideoNoDecoder,          // no decoder for its video (%1)
    VideoPixelFormat,        // unsupported picture format %1
    VideoTooLong,            // Video too long (%1.%2 s is %3 frames; a Send holds at most %4)
    VideoPictureSize,        // picture size %1 out of range
    VideoNotAvi,             // not an AVI video (its content is %1)
    VideoNotAviAtAll,        // not an AVI video
    VideoOverBudget,         // it holds far more to decode than its length justifies
    VideoNoLength,           // its length cannot be found: it holds no picture
    VideoCannotConvert,      // cannot convert the picture
    VideoSupportMissing,     // Cannot open video "%1": video support cannot be loaded (%2)
    VideoModuleNotFound,     // %1: not found
    VideoNoModule,           // no module to look for
    VideoNotAModule,         // %1: not a video module (it has no %2)
    VideoChanged,            // it changed while it was read
    VideoChunkTooLarge,      // it holds a chunk larger than a picture of %1 x %2 takes
    NameNotInCodePage,       // The name of "%1" cannot be stored in this language.
    RenameOrChooseLanguage,  // Rename the file, or choose the language its name is written in.

    // The signs
    NoReceiverAnswered,  // No receiver answered
    PortDeviceLine,      // %1 (the port's own text), then the device line: %2: %3
    PortReasonLine,      // %1 (the port's own text), then the system's reason: %2

    // The window
    AnimationsWithoutFrames,  // Nothing was sent. … %1 (each file with its reason, one per line) …
    LanguageFileIgnored,      // The language file "%1" was ignored: %2 …
    LanguageFileNotAFile,     // it is not a regular file.
    LanguageFileSize,         // it holds %1 bytes, where a language file holds %2.
    LanguageFileUnreadable,   // it cannot be read (%1).
    LanguageFileSavedBeside,  // The texts were saved in "%1". The language file "%2" was not loaded …
    MissingProject,           // The project "%1" no longer exists. …

    // Sends that send nothing, and why an animation has no frames
    NoReceiverTicked,        // Nothing was sent: no receiver is ticked.
    NoSerialPort,            // Nothing was sent: no serial port is chosen or found. …
    ChosenPortMissing,       // Nothing was sent: the chosen serial port "%1" is not connected. …
    PortLost,                // The serial port "%1" was disconnected during the operation, … send again …
    PortInUse,               // Nothing was sent: the serial port "%1" is in use by another program. …
    PortCannotOpen,          // Nothing was sent: the serial port "%1" cannot be opened (%2). …
    PortCannotSetUp,         // Nothing was sent: the serial port "%1" does not take the settings … (%2). …
    PortReopenFailed,        // The serial port "%1" could not be opened again during the operation … (%2). …
    InUseByAnotherProgram,   // in use by another program
    AnimationWithoutFrames,  // %1 (a file name): %2 (why it has no frames)
    AnimationNoDecoder,      // No decoder reads files with this extension …
    AnimationNoFrames,       // It gave no frames

    // The program
    UnknownError,  // Unknown error

    // Reasons the system gives by number (errno); in English as the C library words them
    SystemNoEntry,       // ENOENT
    SystemDenied,        // EACCES
    SystemNotPermitted,  // EPERM
    SystemBusy,          // EBUSY
    SystemNoAddress,     // ENXIO
    SystemNoDevice,      // ENODEV
    SystemIo,            // EIO
    SystemNoSpace,       // ENOSPC
    SystemReadOnly,      // EROFS
    SystemIsFolder,      // EISDIR
    SystemNotTerminal,   // ENOTTY
    SystemInvalid,       // EINVAL

    Count
};

// The first notice that has words of its own.
inline constexpr NoticeId kFirstWordedNotice = NoticeId::CannotSave;

class Notice {
public:
    // No message.
    Notice() = default;
    // A text shown as it is, in every language.
    Notice(QString text);  // NOLINT(google-explicit-constructor): a plain text is an argument as it is
    Notice(const char* text) = delete;
    Notice(NoticeId id, std::initializer_list<Notice> arguments = {});
    Notice(NoticeId id, std::vector<Notice> arguments);

    // The lines, one under the other.
    static Notice Lines(std::vector<Notice> lines);
    // The reason the system gives for error number `code`: the catalogue's words for the usual
    // ones, the system's own (English) text for the others.
    static Notice SystemReason(int code);

    bool IsEmpty() const { return id_ == NoticeId::Verbatim && text_.isEmpty(); }
    NoticeId Id() const { return id_; }
    const std::vector<Notice>& Arguments() const { return arguments_; }

    // The message in `language` (0 English, 1 French, 2 Italian, 3 Spanish, 4 Greek, 5 Russian;
    // English outside them).
    QString Text(int language = 0) const;

private:
    NoticeId id_ = NoticeId::Verbatim;
    QString text_;  // a verbatim notice's text
    std::vector<Notice> arguments_;
};

// An error whose message is a notice; what() gives it in English (UTF-8).
class NoticeError : public std::runtime_error {
public:
    explicit NoticeError(Notice notice);
    const glimora::Notice& Message() const { return notice_; }

private:
    glimora::Notice notice_;
};

// The message an exception carries: its notice, or its what() shown as it is.
Notice NoticeOf(const std::exception& error);

// The catalogue's words of `id` in `language` (0..5), with %1… for the arguments; empty for
// Verbatim, Lines and Reasons, which have none.
QString NoticeWords(NoticeId id, int language);

// The language in which the program shows notices that no window words itself (the
// application's error handler): the window sets it with its language.
int NoticeLanguage();
void SetNoticeLanguage(int language);

}  // namespace glimora
