#pragma once

// One QApplication for a whole test program (tests run under QT_QPA_PLATFORM=offscreen).

#include <QApplication>

namespace fennaway::testing {

inline QApplication& EnsureQApplication() {
    static int argc = 1;
    static char name[] = "fennaway-test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        new QApplication(argc, argv); // lives until the program ends
    }
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace fennaway::testing
