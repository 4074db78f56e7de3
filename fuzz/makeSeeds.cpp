// Writes the seed corpora of the fuzz targets into OUT/<target>/, each file made by the
// project's own writers: GIFs by the GIF unit (LZW and run-length coded), each edition's projects,
// recent lists and MENU.LAG by the project's savers, acknowledgements by the sign frame encoder
// of each edition's link; still pictures through Qt's writers and videos through FFmpeg's
// encoders, as the animations folder would hold them.
//   fuzz_seeds OUT

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "editions/edition48.h"
#include "editor/editionTraits.h"
#include "editor/languageTable.h"
#include "fuzzSupport.h"
#include "gif/GIFImage.h"
#include "link/signFrame.h"
#include "platform/serial/serialDevice.h"
#include "project/filedata.h"
#include "project/projectModel.h"
#include "support/aviWriter.h"
#include "support/riffTree.h"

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
    // The 96 × 96 edition (bits 2 and 3 of the first byte) and the colour one in grey mode (bit 7).
    Put("animation", "gif-96", QByteArray(1, char(0 | 1 << 2)) + wide);
    Put("animation", "bmp-colour-grey", QByteArray(1, char(2 | 2 << 2 | 0x80)) + Encoded(picture, "BMP"));
}

// A small video of `pictures` pictures; empty when this FFmpeg lacks the encoder.
QByteArray SmallVideo(const test::AviEncoding& encoding, int pictures, bool packed = false) {
    const QString path = QDir(out).filePath("video.tmp");
    test::AviSpec spec{encoding, 10, pictures, 36, 20, [](int i) {
                           QImage picture(36, 20, QImage::Format_RGB32);
                           for (int y = 0; y < 20; ++y)
                               for (int x = 0; x < 36; ++x) picture.setPixel(x, y, qRgb(x * 7 + i, y * 12, i * 25));
                           return picture;
                       }};
    spec.packedBFrames = packed;
    if (test::WriteAvi(path, spec) != test::AviResult::Written) return {};
    const QByteArray bytes = FileBytes(path);
    QFile::remove(path);
    return bytes;
}

// Videos stored or damaged as recorders and disks leave them: B pictures packed with a
// placeholder chunk after each run (runs of one and of two), a recording cut in the middle of a
// picture's chunk, and bytes overwritten in some chunks of a predicted video.
void SeedStoredVideos(int n) {
    const test::AviEncoding oneBFrame{"mpeg4", AV_PIX_FMT_YUV420P, 12, 1};
    for (const test::AviEncoding& encoding : {test::kAviMpeg4BFrames, oneBFrame}) {
        const QByteArray packed = SmallVideo(encoding, 10, true);
        if (!packed.isEmpty())
            Put("video", QStringLiteral("%1-mpeg4-packed-%2").arg(n++).arg(encoding.bFrames),
                QByteArray(1, char(n % fuzz::kEditions)) + packed);
    }
    const QByteArray raw = SmallVideo(test::kAviRaw, 4);
    // The last chunk of pictures ("00dc" or "00db"), before the index that names them all.
    const qsizetype lastChunk = raw.lastIndexOf("00d", raw.lastIndexOf("idx1"));
    if (lastChunk > 0)
        Put("video", QStringLiteral("%1-rawvideo-cut-in-a-picture").arg(n++),
            QByteArray(1, char(n % fuzz::kEditions)) + raw.left(lastChunk + 8 + 36 * 20));
    QByteArray damaged = SmallVideo(test::kAviMpeg4BFrames, 10);
    if (damaged.isEmpty()) return;
    int chunk = 0;
    for (qsizetype at = damaged.indexOf("00dc"); at > 0; at = damaged.indexOf("00dc", at + 4), ++chunk)
        if (chunk % 3 == 1 && at + 8 + 12 < damaged.size())
            for (int b = 8; b < 12; ++b) damaged[at + 8 + b] = char(damaged[at + 8 + b] ^ 0x5A);
    Put("video", QStringLiteral("%1-mpeg4-damaged").arg(n++), QByteArray(1, char(n % fuzz::kEditions)) + damaged);
}

// The clip's chunks laid out otherwise, as recorders and damaged files lay them out: re-indexed
// (OpenDML), cut past or short of its indexes, with a header that gives no picture size, a chunk
// far larger than its pictures, junk between its pictures.
std::vector<std::pair<QString, QByteArray>> ContainerVariants(const QByteArray& bytes) {
    std::vector<std::pair<QString, QByteArray>> variants;
    using test::RiffChunk;
    std::vector<RiffChunk> clip = test::ParseRiff(bytes);
    if (clip.size() != 1 || clip.front().Find("LIST", "strl") == nullptr || clip.front().Find("avih") == nullptr)
        return variants;
    const QByteArray openDml = test::WithOpenDmlIndex(clip);
    variants.emplace_back("opendml", openDml);
    variants.emplace_back("opendml-cut", openDml.left(openDml.lastIndexOf("ix00")));
    std::vector<RiffChunk> placeholder = clip;
    placeholder.front().Find("LIST", "strl")->children.push_back(test::SuperIndex(0, 2));
    test::SetCounts(placeholder, 1);
    test::DropIndex(placeholder);
    const QByteArray stale = test::WriteRiff(placeholder);
    variants.emplace_back("index-placeholder-cut", stale.left(stale.size() * 3 / 4));
    std::vector<RiffChunk> named = clip;
    named.front().Find("LIST", "strl")->children.push_back({"strn", {}, QByteArray("indx\0", 6), {}, 0});
    test::DropIndex(named);
    variants.emplace_back("named-indx", test::WriteRiff(named));
    std::vector<RiffChunk> sizeless = clip;
    QByteArray& header = sizeless.front().Find("avih")->data;
    header.replace(32, 8, QByteArray(8, '\0'));
    variants.emplace_back("no-header-size", test::WriteRiff(sizeless));
    const qsizetype movi = bytes.indexOf("movi");
    if (movi > 0)
        variants.emplace_back("huge-chunk",
                              bytes.left(movi + 4) + QByteArray("00dc\x00\x00\xff\x7f", 8) + QByteArray(64, '\x55'));
    std::vector<RiffChunk> gap = clip;
    test::DropIndex(gap);
    test::SetCounts(gap, 0);
    QByteArray gapped = test::WriteRiff(gap);
    const std::vector<RiffChunk*> pictures = test::Pictures(gap);
    if (pictures.size() >= 2) {
        gapped.insert(pictures[1]->at, QByteArray(4096, '\0'));
        // The sizes of the RIFF and of the list of pictures, over the gap.
        for (const qsizetype at : {qsizetype{4}, gap.front().Find("LIST", "movi")->at + 4})
            qToLittleEndian<quint32>(qFromLittleEndian<quint32>(gapped.constData() + at) + 4096, gapped.data() + at);
        variants.emplace_back("junk-gap", gapped);
    }
    return variants;
}

void SeedVideos() {
    // DV is left out: it takes only pictures of 720 x 576, far too slow a seed.
    const test::AviEncoding encodings[] = {test::kAviRaw,          test::kAviMjpeg, test::kAviMpeg4,
                                           test::kAviMpeg4BFrames, test::kAviFfv1,  test::kAviH264BFrames};
    int n = 0;
    for (const test::AviEncoding& encoding : encodings) {
        const QString path = QDir(out).filePath("video.tmp");
        // Short and small, so that the fuzzer runs fast; a size that is no multiple of the block.
        const test::AviSpec spec{encoding, 10, 4, 36, 20, [](int i) {
                                     QImage picture(36, 20, QImage::Format_RGB32);
                                     for (int y = 0; y < 20; ++y)
                                         for (int x = 0; x < 36; ++x)
                                             picture.setPixel(x, y, qRgb(x * 7, y * 12, i * 60));
                                     return picture;
                                 }};
        if (test::WriteAvi(path, spec) != test::AviResult::Written) continue;
        const QByteArray bytes = FileBytes(path);
        QFile::remove(path);
        // The edition byte: 48, 96, colour 48.
        Put("video", QStringLiteral("%1-%2").arg(n++).arg(QLatin1String(encoding.codec)),
            QByteArray(1, char(n % fuzz::kEditions)) + bytes);
        // The same cut short, as by a camera whose battery died: no counts in the headers and no
        // index, so that its length comes from its pictures.
        QByteArray cut = bytes;
        const qsizetype header = cut.indexOf("avih"), stream = cut.indexOf("strh"), index = cut.lastIndexOf("idx1");
        if (header < 0 || stream < 0 || index < 0) continue;
        for (const qsizetype at : {header + 8 + 16, stream + 8 + 32})
            for (int b = 0; b < 4; ++b) cut[at + b] = 0;
        cut.truncate(index);
        Put("video", QStringLiteral("%1-%2-cut").arg(n++).arg(QLatin1String(encoding.codec)),
            QByteArray(1, char(n % fuzz::kEditions)) + cut);
        // A keyed codec and one with reordered pictures, their chunks laid out otherwise.
        if (QByteArray(encoding.codec) == test::kAviMjpeg.codec || encoding.bFrames > 0)
            for (const auto& [name, variant] : ContainerVariants(bytes)) {
                const int seed = n++;
                Put("video", QStringLiteral("%1-%2-%3").arg(seed).arg(QLatin1String(encoding.codec), name),
                    QByteArray(1, char(n % fuzz::kEditions)) + variant);
            }
    }
    SeedStoredVideos(n);
}

void SeedProjects() {
    const QString path = QDir(out).filePath("project.tmp");
    for (int e = 0; e < fuzz::kEditions; ++e) {
        const QByteArray pick(1, char(e));
        const std::unique_ptr<ProjectModel> project = fuzz::Edition(uint8_t(e)).Hooks.MakeProject();
        project->SetAllDefaults();
        project->Save(path, nullptr);
        Put("project", QStringLiteral("defaults-%1.plst").arg(e), pick + FileBytes(path));

        // A play list of every kind of entry, over the animations the target provides.
        for (int n = 0; n < 5; ++n) {
            project->StartAnimation(n, fuzz::kAnimationNames[n]);
            project->Animation(n).Select = 1;
            if (n == 1 && project->Animation(n).Gray != nullptr) *project->Animation(n).Gray = 1;
        }
        project->AnimationCount() = 5;
        project->Parking().Record.Select = 1;
        project->Parking().Record.FileName.assign("arrow-right.gif");
        project->Parking().LeftArrowName.assign("arrow-left.gif");
        project->Texts()[0].Text.assign("Hello");
        project->Texts()[1].Text.assign("Pharmacy 24/7");
        for (int32_t code : {0, 1, 2, 100, 101, 102, 103, 104, 105, 3}) project->AppendPlayItem(code);
        project->Sanitize();
        project->Save(path, nullptr);
        Put("project", QStringLiteral("everything-%1.plst").arg(e), pick + FileBytes(path));
    }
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
    // The edition; target 0xFF, the selection command; a seed; then acknowledgements, noise and a
    // cut one.
    for (int e = 0; e < fuzz::kEditions; ++e) {
        const LinkProfile& link = fuzz::Edition(uint8_t(e)).Link;
        QByteArray line;
        for (int receiver : {1, 7, 200}) line += Bytes(SignAck{0xFF, 1, uint8_t(receiver)}.Encode(link));
        line += QByteArray("\x66\x00\x66", 3);
        line += Bytes(SignAck{0x03, 10, 9}.Encode(link));
        line += Bytes(SignAck{0xFF, 1, 42}.Encode(link)).left(3);
        const QByteArray pick(1, char(e));
        Put("ack", QStringLiteral("select-%1").arg(e), pick + QByteArray("\xFF\x01\x05", 3) + line);
        Put("ack", QStringLiteral("data-%1").arg(e), pick + QByteArray("\x03\x0A\x11", 3) + line);
    }
}

// The bytes the port-settings target reads: rate, data bits, parity, stop bits, flags, error
// character, DTR and RTS control, XON and XOFF.
QByteArray PortSettings(int32_t rate, uint8_t dataBits, SerialParity parity, SerialStopBits stop, uint8_t flags,
                        SerialDtrControl dtr, SerialRtsControl rts) {
    QByteArray bytes;
    for (int i = 0; i < 4; ++i) bytes += char((rate >> (8 * i)) & 0xFF);
    bytes += char(dataBits);
    bytes += char(parity);
    bytes += char(stop);
    bytes += char(flags);
    bytes += char(0);
    bytes += char(dtr);
    bytes += char(rts);
    bytes += char(17);
    bytes += char(19);
    return bytes;
}

void SeedPortSettings() {
    Put("portsettings", "9600-8n1",
        PortSettings(9600, 8, SerialParity::None, SerialStopBits::One, 0, SerialDtrControl::Enable,
                     SerialRtsControl::Enable));
    Put("portsettings", "57600-7e2-xonxoff",
        PortSettings(57600, 7, SerialParity::Even, SerialStopBits::Two, 64 | 128, SerialDtrControl::Disable,
                     SerialRtsControl::Disable));
    Put("portsettings", "250000-5m15-rtscts",
        PortSettings(250000, 5, SerialParity::Mark, SerialStopBits::OneAndHalf, 8, SerialDtrControl::Enable,
                     SerialRtsControl::Handshake));
    Put("portsettings", "refused-6s2-parity",
        PortSettings(1200, 6, SerialParity::Space, SerialStopBits::Two, 1 | 2, SerialDtrControl::Handshake,
                     SerialRtsControl::Toggle));
}

// Plans of play lists for the pool's target, read as fuzzDecodingPool.cpp reads them: the
// edition, the count of files less one, each file (its kind and sizes, a damage byte, its code),
// the cache's room in pairs of pictures, the workers less one, the budgets' choices, and the
// files left out at the start, later, and after how many installs.
void SeedPool() {
    const auto plan = [](std::initializer_list<uint8_t> bytes) {
        return QByteArray(reinterpret_cast<const char*>(std::data(bytes)), static_cast<qsizetype>(bytes.size()));
    };
    // A one-picture clip, a GIF of 80 pictures and a clip of 20, with room for the first two and
    // a few more, four workers and room for one video's decoder at a time.
    Put("pool", "clip-gif-clip", plan({1, 2, 4, 0, 0, 0, 0, 56, 79, 0, 1, 4, 1, 0, 2, 20, 3, 3, 1, 0, 0, 0}));
    // Four files, two left out at the start and one after an install.
    Put("pool", "left-out", plan({0, 3, 0, 20, 30, 0,   3, 1, 40, 40,  3, 1, 0, 5, 4, 1,
                                  0, 7, 2, 50, 60, 100, 0, 0, 1,  255, 7, 3, 2, 5, 2, 1}));
    // A GIF filling most of the room, then a clip refused after two pictures.
    Put("pool", "room-before-failure", plan({0, 1, 0, 30, 60, 0, 0, 4, 3, 0, 1, 16, 1, 2, 2, 0, 0, 0}));
    // A file named twice, a missing one, another kind, a cut GIF, a damaged still.
    Put("pool", "shared-missing-cut", plan({1,   5,   0, 10, 20, 0,  4, 7, 0,   6, 5,  0,   8, 6, 0, 9, 0, 10, 30,
                                            240, 128, 3, 3,  90, 90, 9, 0, 200, 7, 11, 255, 7, 0, 2, 0, 0, 0}));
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
    SeedVideos();
    SeedPool();
    return 0;
}
