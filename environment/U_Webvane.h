#pragma once
// The address of the web portal and the set-up of an HTTP client for it. The portal lives on the
// host that serves the suite's data web service (the Url of the commons' web-service engine), in
// the accounting application pool (an address whose path holds "/comptabilite/"), or at the
// address given by /URLWEBVANE=.
//
// An address outside the pool raises EGestion; a port that is not a number EConvertError.

#include <QString>

class TWebPostService;

// The host part of an address without scheme (text before the first "/"), lower-cased; EGestion
// when the address has no "/comptabilite/".
QString ExtrairePoolComptabilite(const QString& Url);
// The portal's address without scheme, ending with "/".
QString AdresseWebvane();
// The portal's address with its scheme, ending with "/".
QString UrlWebvane();
// Header, secure mode, port and server of the client for the portal.
void ParametrerServiceWebvane(TWebPostService& Service);
// The address of the data web service of the commons, empty when the commons are not on it.
QString AdresseServiceDonnees();
