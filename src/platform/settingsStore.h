#pragma once
// The settings that Windows kept in the registry: an INI file "PELKAV.ini" in the user's
// configuration folder, shared by the three programs.

#include <QString>

#include "platform/notice.h"

#include <memory>

class QSettings;

namespace glimora {

class SettingsStore {
public:
    // Opens the file at `filePath`; the default is DefaultPath().
    explicit SettingsStore(const QString& filePath = DefaultPath());
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // $XDG_CONFIG_HOME/PELKAV.ini, else ~/.config/PELKAV.ini.
    static QString DefaultPath();

    QString FilePath() const;

    // A value stored as decimal digits. Missing, empty or not a number reads as `fallback`.
    int ReadInteger(const QString& section, const QString& key, int fallback = 0) const;
    void WriteInteger(const QString& section, const QString& key, int value);

    QString ReadString(const QString& section, const QString& key, const QString& fallback = {}) const;
    void WriteString(const QString& section, const QString& key, const QString& value);

    bool HasKey(const QString& section, const QString& key) const;
    void EraseSection(const QString& section);

    // Writes pending changes to the file; false with a reason when that failed.
    bool Sync(Notice* error = nullptr);

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace glimora
