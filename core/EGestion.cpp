#include "EGestion.h"

#include "SysUtils.h"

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
    return QString::fromUtf8(E.what());
}
