// The port settings text ("baud,parity,data,stop"): any text sets the port's values, and a
// port that cannot be opened stays closed without an error.

#include "fuzzSupport.h"
#include "link/CPort.h"

using namespace glimora;

GLIMORA_FUZZ_TARGET(portsettings) {
    fuzz::EnsureApplication();
    TComPort port;
    port.SetPort(QStringLiteral("/nonexistent/ttyFUZZ"));
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (port.OpenWithSettings(text)) fuzz::Fail("a port that does not exist was opened");
    return 0;
}
