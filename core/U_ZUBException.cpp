#include "U_ZUBException.h"

#include "SysUtils.h"

namespace {

QString detailsEnveloppe(const QString& Details, const Exception& E, bool MasquerClasse)
{
    QString texte = E.Message();
    if (!MasquerClasse)
        texte = QLatin1Char('[') + E.ClassName() + QLatin1Char(']') + texte;
    return Details + QLatin1Char('\n') + QLatin1String("  ") + texte;
}

} // namespace

QString EZUBException::ConstruireMessage(const QString& Fonction, const QString& Details, quint16 Code)
{
    if (Code != 0)
        return Fonction + QLatin1String(" (") + QString::number(Code) + QLatin1Char(')') + Separateur() + Details;
    return Fonction + Separateur() + Details;
}

EZUBException::EZUBException(const QString& Fonction, const QString& Details, quint16 Code)
    : Exception(ConstruireMessage(Fonction, Details, Code)), FDetails(Details), FFonction(Fonction), FCode(Code)
{
}

EZUBException::EZUBException(const QString& Fonction, const Exception& E, bool MasquerClasse, quint16 Code)
    : EZUBException(Fonction, QString(), E, MasquerClasse, Code)
{
}

EZUBException::EZUBException(const QString& Fonction, const QString& Details, const Exception& E,
                             bool MasquerClasse, quint16 Code)
    : EZUBException(Fonction, detailsEnveloppe(Details, E, MasquerClasse), Code)
{
}

EZUBException::EZUBException(const QString& Msg)
    : Exception(Msg)
{
    throw Exception(QStringLiteral("EZUBException.Create(Msg) : Cette méthode ne doit jamais être utilisée !"));
}

EZUBException EZUBException::CreateFmt(const QString& Fonction, const QString& Details,
                                       std::initializer_list<TVarRec> Args, quint16 Code)
{
    return EZUBException(Fonction, Format(Details, Args), Code);
}

EZUBException EZUBException::CreateFmt(const QString& Fonction, const QString& Details,
                                       const QList<TVarRec>& Args, quint16 Code)
{
    return EZUBException(Fonction, Format(Details, Args), Code);
}

EZUBException EZUBException::CreateFmt(const QString& Msg, std::initializer_list<TVarRec> Args)
{
    throw Exception(QStringLiteral("EZUBException.Create(Msg, Args) : Cette méthode ne doit jamais être utilisée !"));
}
