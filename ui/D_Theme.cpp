#include "D_Theme.h"

TDataModuleTheme& DataModuleTheme()
{
    static TDataModuleTheme module;
    return module;
}
