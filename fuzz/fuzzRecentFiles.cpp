// The recent-projects loader: any file gives ten entries within their capacity, each of which
// decodes to a name.

#include "fuzzSupport.h"
#include "platform/codePage.h"
#include "project/filedata.h"

using namespace glimora;

GLIMORA_FUZZ_TARGET(recent) {
    const QString path = fuzz::WriteInput(QStringLiteral("CROSSFILE1.DAT"), std::span<const uint8_t>(data, size));
    RecentFilesRecord recent{};
    LoadRecentFiles(path, recent);
    for (const auto& entry : recent.Entries) {
        if (entry.view().size() > 250) fuzz::Fail("an entry longer than its capacity");
        (void)DecodeText(entry.view(), CodePage::Western);
    }
    return 0;
}
