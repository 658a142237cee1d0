#include "EGestion.h"

#include "SysUtils.h"

#include <new>
#include <system_error>

EGestion::EGestion(const QString& Msg, bool ErreurInattendue)
    : Exception(Trim(Msg))
    , FErreurInattendue(ErreurInattendue)
{
}

EArretApplication::EArretApplication(int CodeSortie, const QString& Message)
    : Exception(Message.isEmpty() ? QStringLiteral("Arrêt du programme (code %1)").arg(CodeSortie) : Message)
    , FCodeSortie(CodeSortie)
{
}

QString MessageException(const std::exception& E)
{
    if (const auto* e = dynamic_cast<const Exception*>(&E))
        return e->Message();
    // The library's own words ("std::bad_alloc") say nothing to a user.
    if (dynamic_cast<const std::bad_alloc*>(&E))
        return QStringLiteral("Mémoire insuffisante : le programme n'a pas obtenu la mémoire dont il avait besoin. Fermez "
                              "d'autres programmes (ou donnez-lui plus de mémoire), puis relancez.");
    // A thread the system would not start: no room for its stack, or too many threads.
    if (const auto* e = dynamic_cast<const std::system_error*>(&E); e && e->code() == std::errc::resource_unavailable_try_again)
        return QStringLiteral("Ressources insuffisantes : le système n'a pas pu démarrer une tâche du programme (mémoire ou "
                              "nombre de tâches épuisés). Fermez d'autres programmes (ou donnez-lui plus de mémoire), puis "
                              "relancez.");
    return QString::fromUtf8(E.what());
}
