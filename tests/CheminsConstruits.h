#pragma once

#include <QString>

// The path the build gave this program under Nom (melix_chemins() in its CMakeLists.txt),
// followed by Suite; a name the build did not give stops the program with a message.
QString CheminConstruit(const char* Nom, const char* Suite = "");
