#pragma once
// The shared objects a process has mapped, as /proc/PID/maps lists them.

#include <QString>
#include <QStringList>

namespace glimora::test {

// FFmpeg's libraries and the video module.
inline constexpr const char* kVideoLibraries[] = {"libavformat", "libavcodec", "libswscale", "libavutil",
                                                  "glimora-video"};

// Those of kVideoLibraries that process `pid` maps; a failure is added when its map cannot be read.
QStringList VideoLibrariesMapped(qint64 pid);

// The path of a file this process maps whose name holds `name`; empty when there is none.
QString MappedFile(const QString& name);

}  // namespace glimora::test
