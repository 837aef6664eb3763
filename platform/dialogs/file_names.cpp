#include "platform/dialogs/file_names.h"

#include <QDir>

#include "platform/base/qt_bridge.h"

char PathSeparator() { return QDir::separator().toLatin1(); }

std::string LowerCase(const std::string& text) { return FromQt(ToQt(text).toLower()); }
