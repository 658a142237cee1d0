#pragma once
// The platform companies the open dossier may belong to: the firms the platform authorises for the
// logged-in collaborator that have a production accounting code, in the platform's order. Empty
// when the platform cannot be reached or refuses the connection; an error while reading the firms
// goes on to the caller.

#include "UqaClient.h"

#include <QList>

QList<TZUBSociete> SocietesUqaProposees();
