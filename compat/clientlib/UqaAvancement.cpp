#include "UqaAvancement.h"

QString DecimalUqa::Texte() const
{
    const bool negatif = DixMilliemes < 0;
    const quint64 absolu = negatif ? 0 - static_cast<quint64>(DixMilliemes) : static_cast<quint64>(DixMilliemes);
    QString texte = QString::number(absolu / 10000);
    QString decimales = QStringLiteral("%1").arg(absolu % 10000, 4, 10, QLatin1Char('0'));
    while (decimales.endsWith(u'0'))
        decimales.chop(1);
    if (!decimales.isEmpty())
        texte += u'.' + decimales;
    return negatif ? u'-' + texte : texte;
}

namespace {

QString TexteValeur(const TValeurProprieteUqa& Valeur)
{
    if (const auto* texte = std::get_if<QString>(&Valeur)) return *texte;
    if (const auto* booleen = std::get_if<bool>(&Valeur)) return *booleen ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto* entier = std::get_if<qint32>(&Valeur)) return QString::number(*entier);
    return std::get<DecimalUqa>(Valeur).Texte();
}

} // namespace

void TObjetAvancement::Ecrire(const char* Propriete, TValeurProprieteUqa Valeur)
{
    FProprietes.append({QLatin1String(Propriete), std::move(Valeur)});
}

QString TObjetAvancement::Description() const
{
    QStringList elements;
    for (const auto& [nom, valeur] : FProprietes)
        elements << nom + u'=' + TexteValeur(valeur);
    return elements.join(QStringLiteral("; "));
}

std::unique_ptr<ZUBAvancement> TBibliothequeUqaClient::CreerAvancement()
{
    return nullptr;
}

std::unique_ptr<ZUBAvancement> ZUBAvancement::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerAvancement();
}
