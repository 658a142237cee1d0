#pragma once
// The tests that need LibreOffice: skipped on a computer without it, but failed under continuous
// integration (the variable CI set, as CI services do), where a machine missing it
// would otherwise pass them without running them.

#include "U_ZUBExcel_LibreOffice.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#define EXIGER_LIBREOFFICE()                                                                                  \
    do {                                                                                                      \
        if (ProgrammeLibreOffice().isEmpty()) {                                                               \
            if (!qEnvironmentVariableIsEmpty("CI"))                                                           \
                FAIL() << "LibreOffice (soffice) n'est pas installé sur la machine d'intégration";            \
            GTEST_SKIP() << "LibreOffice n'est pas installé";                                                 \
        }                                                                                                     \
    } while (false)
