#pragma once
// The messages the window adds to what its language texts say: each written once, here, in
// English.

#include <QString>
#include <QStringList>

namespace glimora {

// Send refused: the play list's animations (file names) that have no frames to send.
QString AnimationsWithoutFramesMessage(const QStringList& names);

// Start-up: the language file at `path` was not taken, for `reason` (one of the two below), and
// the built-in texts stand.
QString LanguageFileIgnoredMessage(const QString& path, const QString& reason);
// The reasons: something that is no regular file; a file of `size` bytes where a language file
// holds `expected`; a file that could not be read, as `error` says.
QString LanguageFileNotAFileReason();
QString LanguageFileSizeReason(qint64 size, qint64 expected);
QString LanguageFileUnreadableReason(const QString& error);

// The translation editor saved into `saved`, beside the language file at `path` that it had not
// loaded, which stays as it was.
QString LanguageFileSavedBesideMessage(const QString& path, const QString& saved);

// A project to open that no longer exists: a new project of defaults starts under its name.
QString MissingProjectMessage(const QString& path);

}  // namespace glimora
