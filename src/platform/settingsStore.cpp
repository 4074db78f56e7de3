/*
 * Keeps settings in a QSettings INI file addressed by section and key. Numbers are written as
 * decimal text and parsed back, so the file stays readable by hand. Changes stay in memory until
 * Sync, which reports a failure as a Notice naming the file.
 */
#include "platform/settingsStore.h"

#include <QDir>
#include <QSettings>

namespace glimora {
namespace {

// "Serial" and "Port" give "Serial/Port"; the slash is QSettings' group separator, so the section
// becomes the INI [Serial] group.
QString KeyPath(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

}  // namespace

SettingsStore::SettingsStore(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::DefaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative path.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/PELKAV.ini");
}

QString SettingsStore::FilePath() const { return settings_->fileName(); }

int SettingsStore::ReadInteger(const QString& section, const QString& key, int fallback) const {
    const QVariant value = settings_->value(KeyPath(section, key));
    if (!value.isValid()) return fallback;
    bool ok = false;
    // Text is trimmed and read in base 10: " 42 " gives 42, while "0x10" or an empty value gives
    // `fallback`.
    const int number = value.toString().trimmed().toInt(&ok, 10);
    return ok ? number : fallback;
}

void SettingsStore::WriteInteger(const QString& section, const QString& key, int value) {
    settings_->setValue(KeyPath(section, key), QString::number(value));
}

QString SettingsStore::ReadString(const QString& section, const QString& key, const QString& fallback) const {
    const QVariant value = settings_->value(KeyPath(section, key));
    // A key present with an empty value reads as empty, not as `fallback`.
    return value.isValid() ? value.toString() : fallback;
}

void SettingsStore::WriteString(const QString& section, const QString& key, const QString& value) {
    settings_->setValue(KeyPath(section, key), value);
}

bool SettingsStore::HasKey(const QString& section, const QString& key) const {
    return settings_->contains(KeyPath(section, key));
}

void SettingsStore::EraseSection(const QString& section) { settings_->remove(section); }

bool SettingsStore::Sync(Notice* error) {
    // sync also reloads values another process changed in the file meanwhile.
    settings_->sync();
    switch (settings_->status()) {
        case QSettings::NoError:
            return true;
        case QSettings::AccessError:
            if (error) *error = Notice(NoticeId::SettingsNotWritten, {FilePath()});
            return false;
        case QSettings::FormatError:
            if (error) *error = Notice(NoticeId::SettingsDamaged, {FilePath()});
            return false;
    }
    // Any status not handled above counts as a failure, without a Notice.
    return false;
}

}  // namespace glimora
