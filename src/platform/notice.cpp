/*
 * Builds messages as trees of notices that become text only when asked, in a chosen language. A
 * notice is verbatim text, a list of notices joined by line breaks or by "; ", or an id whose
 * words have %1 … %9 filled with its argument notices, each rendered in the same language. System
 * error codes map to ids of their own. NoticeError carries a notice inside an exception, and
 * NoticeOf gets a notice back from any exception. The language shown is one plain static int for
 * the whole process.
 */
#include "platform/notice.h"

#include <QStringList>

#include <cerrno>
#include <cstring>
#include <utility>

namespace glimora {
namespace {

// A function-local static, so it is initialised on first use whatever static code reads it first;
// it holds 0 until SetNoticeLanguage.
int& ShownLanguage() {
    static int language = 0;
    return language;
}

// The words of `id` with %1 … %9 replaced by the arguments, in one pass, so that an argument
// holding "%2" stays as it is.
QString Fill(const QString& words, const std::vector<Notice>& arguments, int language) {
    QString text;
    text.reserve(words.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QChar c = words[i];
        // A '%' at the end, before a non-digit or before '0' is copied as it is.
        if (c == QLatin1Char('%') && i + 1 < words.size() && words[i + 1] >= QLatin1Char('1') &&
            words[i + 1] <= QLatin1Char('9')) {
            // %1 selects argument 0; a number past the arguments drops both characters, so "%3"
            // with two arguments gives nothing.
            const size_t n = size_t(words[i + 1].unicode() - '1');
            if (n < arguments.size()) text += arguments[n].Text(language);
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace

Notice::Notice(QString text) : text_(std::move(text)) {}

Notice::Notice(NoticeId id, std::initializer_list<Notice> arguments) : id_(id), arguments_(arguments) {}

Notice::Notice(NoticeId id, std::vector<Notice> arguments) : id_(id), arguments_(std::move(arguments)) {}

Notice Notice::Lines(std::vector<Notice> lines) { return Notice(NoticeId::Lines, std::move(lines)); }

Notice Notice::SystemReason(int code) {
    switch (code) {
        case ENOENT:
            return Notice(NoticeId::SystemNoEntry);
        case EACCES:
            return Notice(NoticeId::SystemDenied);
        case EPERM:
            return Notice(NoticeId::SystemNotPermitted);
        case EBUSY:
            return Notice(NoticeId::SystemBusy);
        case ENXIO:
            return Notice(NoticeId::SystemNoAddress);
        case ENODEV:
            return Notice(NoticeId::SystemNoDevice);
        case EIO:
            return Notice(NoticeId::SystemIo);
        case ENOSPC:
            return Notice(NoticeId::SystemNoSpace);
        case EROFS:
            return Notice(NoticeId::SystemReadOnly);
        case EISDIR:
            return Notice(NoticeId::SystemIsFolder);
        case ENOTTY:
            return Notice(NoticeId::SystemNotTerminal);
        case EINVAL:
            return Notice(NoticeId::SystemInvalid);
        default:
            // The C library's English description, whatever the locale.
            if (const char* description = strerrordesc_np(code)) return Notice(QString::fromUtf8(description));
            // Reached when the C library gives no description for the code.
            return Notice(QStringLiteral("Error %1").arg(code));
    }
}

QString Notice::Text(int language) const {
    switch (id_) {
        case NoticeId::Verbatim:
            return text_;
        case NoticeId::Lines:
        case NoticeId::Reasons: {
            QStringList parts;
            for (const Notice& part : arguments_) parts << part.Text(language);
            // Each part is rendered recursively, so nested lists and ids all follow the one
            // language.
            return parts.join(id_ == NoticeId::Lines ? QStringLiteral("\n") : QStringLiteral("; "));
        }
        default:
            return Fill(NoticeWords(id_, language), arguments_, language);
    }
}

NoticeError::NoticeError(Notice notice)
    : std::runtime_error(notice.Text().toUtf8().toStdString()), notice_(std::move(notice)) {}

Notice NoticeOf(const std::exception& error) {
    // A NoticeError gives back its notice with id and arguments; any other exception gives only
    // its what() as verbatim text.
    if (const auto* own = dynamic_cast<const NoticeError*>(&error)) return own->Message();
    return Notice(QString::fromUtf8(error.what()));
}

int NoticeLanguage() { return ShownLanguage(); }

void SetNoticeLanguage(int language) { ShownLanguage() = language; }

}  // namespace glimora
