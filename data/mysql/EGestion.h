#pragma once
// The business exception: a French message for the user, raised by the management services
// (firm access, the schemas of the databases on a MySQL server ...).

#include "Exceptions.h"

MELIX_EXCEPTION(EGestion, Exception);
