// The program's own messages: every one has its words in the six languages, each in the code
// page of its language and with the same arguments as in English, and a message built of
// others is worded in one language throughout.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/codePage.h"
#include "platform/notice.h"

namespace glimora {
namespace {

QStringList Placeholders(const QString& words) {
    QStringList found;
    for (const QRegularExpressionMatch& match : QRegularExpression(QStringLiteral("%[1-9]")).globalMatch(words))
        found << match.captured();
    found.sort();
    return found;
}

TEST(NoticeCatalogue, EveryMessageHasItsWordsInEveryLanguageAndCodePage) {
    for (int id = int(kFirstWordedNotice); id < int(NoticeId::Count); ++id) {
        SCOPED_TRACE(id);
        const QString english = NoticeWords(NoticeId(id), 0);
        ASSERT_FALSE(english.isEmpty());
        for (int language = 1; language < 6; ++language) {
            SCOPED_TRACE(language);
            const QString words = NoticeWords(NoticeId(id), language);
            ASSERT_FALSE(words.isEmpty());
            EXPECT_EQ(Placeholders(words), Placeholders(english)) << words.toStdString();
            const CodePage page = CodePageOfLanguage(language);
            EXPECT_EQ(DecodeText(EncodeText(words, page), page), words) << words.toStdString();
        }
    }
    EXPECT_TRUE(NoticeWords(NoticeId::Count, 1).isEmpty());
}

TEST(NoticeCatalogue, SystemReasonsReadInEnglishAsTheCLibraryWordsThem) {
    for (const int code : {ENOENT, EACCES, EPERM, EBUSY, ENXIO, ENODEV, EIO, ENOSPC, EROFS, EISDIR, ENOTTY, EINVAL}) {
        SCOPED_TRACE(code);
        const Notice reason = Notice::SystemReason(code);
        EXPECT_NE(reason.Id(), NoticeId::Verbatim);
        EXPECT_EQ(reason.Text(0), QString::fromUtf8(strerrordesc_np(code)));
        EXPECT_NE(reason.Text(5), reason.Text(0));
    }
    // A reason the catalogue does not word stays the system's, in every language.
    const Notice other = Notice::SystemReason(ETIMEDOUT);
    EXPECT_EQ(other.Id(), NoticeId::Verbatim);
    EXPECT_EQ(other.Text(4), QString::fromUtf8(strerrordesc_np(ETIMEDOUT)));
}

TEST(Notice, ArgumentsAreWordedInTheSameLanguageAndTextsStayAsTheyAre) {
    // A name holding "%2" is a name, not a place for an argument.
    const Notice gif(NoticeId::CannotReadGif, {QStringLiteral("/a/%2.gif"), Notice(NoticeId::ImageTooLarge)});
    EXPECT_EQ(gif.Text(), "Cannot read GIF file \"/a/%2.gif\": Image too large");
    EXPECT_EQ(gif.Text(1), QString::fromUtf16(u"Impossible de lire le fichier GIF « /a/%2.gif » : Image trop grande"));
    EXPECT_EQ(gif.Text(9), gif.Text(0)) << "a language outside 0..5 reads English";

    const Notice lines = Notice::Lines({gif, Notice(NoticeId::UnknownError)});
    EXPECT_EQ(lines.Text(5), gif.Text(5) + QString::fromUtf16(u"\nНеизвестная ошибка"));

    // An error keeps its notice and says it in English; any other error is shown as it is.
    try {
        throw NoticeError(gif);
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Cannot read GIF file \"/a/%2.gif\": Image too large");
        EXPECT_EQ(NoticeOf(error).Text(3), gif.Text(3));
    }
    EXPECT_EQ(NoticeOf(std::runtime_error("Premature end of data")).Text(4), "Premature end of data");
}

}  // namespace
}  // namespace glimora
