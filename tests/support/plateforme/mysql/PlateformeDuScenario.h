#pragma once
// The start of a tests' driver program: when MELIX_UQACLIENT names a scenario file
// (UqaClientFactice.h), the stand-in loaded from it becomes the process's platform library, its
// schema work done on the real server; without it, the program runs with no platform, as the
// product does. A scenario that cannot be read raises std::runtime_error naming the file.
void InstallerPlateformeDuScenario();
