// Writes the seed corpora of the fuzz targets into OUT/<target>/, each file made by the
// project's own writers: GIFs by the GIF unit (LZW and run-length coded), projects, recent lists
// and MENU.LAG by the project's savers, acknowledgements by the sign frame encoder; still
// pictures through Qt's writers, as the animations folder would hold them.
//   fuzz_seeds OUT

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <memory>
#include <vector>

#include "editions/edition48.h"
#include "editor/languageTable.h"
#include "fuzzSupport.h"
#include "gif/GIFImage.h"
#include "link/signFrame.h"
#include "project/filedata.h"

using namespace glimora;

namespace {

QString out;

void Put(const char* target, const QString& name, const QByteArray& bytes) {
    const QString folder = QDir(out).filePath(QLatin1String(target));
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

QByteArray Bytes(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray Encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// A GIF of the sample animation, written again run-length coded.
QByteArray RunLength(const std::vector<uint8_t>& gif) {
    TGIFImage image;
    SpanStream in(gif);
    image.LoadFromStream(in);
    image.FrameEncoding = 1;
    MemoryStream saved;
    image.SaveToStream(saved);
    return Bytes(saved.Bytes());
}

void SeedGifs() {
    const QByteArray small = Bytes(fuzz::SampleGif(12, 9, 5)), wide = Bytes(fuzz::SampleGif(70, 20, 4));
    Put("gif", "small.gif", small);
    Put("gif", "wide.gif", wide);
    Put("gif", "runlength.gif", RunLength(fuzz::SampleGif(16, 16, 4)));
    Put("gif", "one-frame.gif", Bytes(fuzz::SampleGif(5, 5, 1)));
    const char kinds[] = {0, 1, 2, 3};
    const QByteArray files[] = {small, wide};
    for (int k = 0; k < 2; ++k) {
        Put("animation", QStringLiteral("gif%1").arg(k), QByteArray(1, kinds[0]) + files[k]);
        Put("animation", QStringLiteral("crs%1").arg(k), QByteArray(1, kinds[1]) + files[k]);
    }
    QImage picture(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) picture.setPixel(x, y, qRgb(x * 6, y * 8, 255 - x * 6));
    Put("animation", "bmp", QByteArray(1, kinds[2]) + Encoded(picture, "BMP"));
    Put("animation", "bmp8",
        QByteArray(1, kinds[2]) + Encoded(picture.convertToFormat(QImage::Format_Indexed8), "BMP"));
    Put("animation", "jpg", QByteArray(1, kinds[3]) + Encoded(picture, "JPG"));
}

void SeedProjects() {
    const QString path = QDir(out).filePath("project.tmp");
    auto project = std::make_unique<PlayProject>();
    SetAllDefaults(*project);
    SaveProject(path, nullptr, *project);
    Put("project", "defaults.plst", FileBytes(path));

    // A play list of every kind of entry, over the animations the target provides.
    AnimationListRecord& animations = project->AnimationList;
    for (int n = 0; n < 5; ++n) {
        animations.Records[n].FileName.assign(fuzz::kAnimationNames[n]);
        animations.Records[n].Select = 1;
    }
    animations.Count = 5;
    animations.Parking.Select = 1;
    PlayListRecord& list = project->PlayList;
    const int32_t codes[] = {0, 1, 2, 100, 101, 102, 103, 104, 105, 3};
    list.Count = 0;
    for (int32_t code : codes) list.Items[list.Count++].Code = code;
    project->DisplaySettings.Texts[0].Text.assign("Hello");
    project->DisplaySettings.Texts[1].Text.assign("Pharmacy 24/7");
    SanitizeProject(*project);
    SaveProject(path, nullptr, *project);
    Put("project", "everything.plst", FileBytes(path));
    QFile::remove(path);
}

void SeedRecentFiles() {
    const QString path = QDir(out).filePath("recent.tmp");
    RecentFilesRecord recent{};
    Put("recent", "empty", QByteArray());
    recent.Entries[0].assign("/home/user/shop.plst");
    recent.Entries[1].assign("C:\\old\\pharmacy.plst");
    SaveRecentFiles(path, nullptr, recent);
    Put("recent", "two.dat", FileBytes(path));
    QFile::remove(path);
}

void SeedMenuLag() {
    const QString path = QDir(out).filePath("menu.tmp");
    auto table = std::make_unique<LanguageTableRecord>();
    InitLanguageTable(*table);
    SaveLanguageFile(path, nullptr, *table);
    Put("menulag", "builtin.lag", FileBytes(path));
    SetLanguageString(4, 3, QString::fromUtf8("Αποθήκευση"), *table);
    SetLanguageString(5, 3, QString::fromUtf8("Сохранить"), *table);
    SaveLanguageFile(path, nullptr, *table);
    Put("menulag", "greek-russian.lag", FileBytes(path));
    QFile::remove(path);
}

void SeedAcknowledgements() {
    // Target 0xFF, the selection command; a seed; then acknowledgements, noise and a cut one.
    QByteArray line;
    for (int receiver : {1, 7, 200}) line += Bytes(SignAck{0xFF, 1, uint8_t(receiver)}.Encode(kLink48));
    line += QByteArray("\x66\x00\x66", 3);
    line += Bytes(SignAck{0x03, 10, 9}.Encode(kLink48));
    line += Bytes(SignAck{0xFF, 1, 42}.Encode(kLink48)).left(3);
    Put("ack", "select", QByteArray("\xFF\x01\x05", 3) + line);
    Put("ack", "data", QByteArray("\x03\x0A\x11", 3) + line);
}

void SeedPortSettings() {
    int n = 0;
    for (const char* text : {"9600,N,8,1", "57600,E,7,2", " 115200 , o , 5 , 1.5 ", "1200,M,6,1", "x,S,,"})
        Put("portsettings", QStringLiteral("settings%1").arg(n++), QByteArray(text));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    out = QString::fromLocal8Bit(argv[1]);
    SeedGifs();
    SeedProjects();
    SeedRecentFiles();
    SeedMenuLag();
    SeedAcknowledgements();
    SeedPortSettings();
    return 0;
}
