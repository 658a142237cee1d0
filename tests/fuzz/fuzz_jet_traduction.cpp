// fuzz-libs: data_engines compat_jet
// The rewritings of the Jet dialect on any text: the Jet provider's translation into SQLite with
// its exact arithmetic and rounding of amounts, the rewriting of the SQLite engine's own
// statements, and the SQLite and MySQL engines' rewriting rules. A refusal is an answer (false,
// or the rules' Exception); anything else that escapes, or a fault, is a finding.

#include "Exceptions.h"
#include "JetReecriture.h"
#include "JetTraduction.h"
#include "U_ZUBAdaptationSQL.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// Every table has the columns A, M and B; M holds amounts.
class SchemaFixe : public JetReecriture::Schema {
public:
    QStringList Colonnes(const QString&) const override { return {QStringLiteral("A"), QStringLiteral("M"), QStringLiteral("B")}; }
    bool EstMonnaie(const QString&, const QString& Colonne) const override
    {
        return Colonne.compare(QStringLiteral("M"), Qt::CaseInsensitive) == 0;
    }
};

template <class Regle>
void Appliquer(const QString& Texte, Regle regle)
{
    QString requete = Texte;
    try {
        regle(requete);
    } catch (const Exception&) {
        // The rules refuse what they cannot rewrite.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille)
{
    if (Taille > 4096)
        return 0;
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(Donnees), static_cast<qsizetype>(Taille));
    const SchemaFixe schema;
    QString sqlite, erreur;
    JetTraduction::Traduire(texte, sqlite, erreur, &schema);
    QString reecrite = texte;
    JetReecriture::Reecrire(reecrite, &schema, erreur);
    JetReecriture::UneSeuleInstruction(texte);
    Appliquer(texte, [](QString& r) { Jet2SQLite::AdapterRequete(r); });
    Appliquer(texte, [](QString& r) { Jet2SQLite::AdapterRequeteGeneree(r); });
    Appliquer(texte, [](QString& r) { Jet2MySQL::Transformer(r); });
    Appliquer(texte, [](QString& r) { Jet2MySQL::GererCaractereEchappement(r); });
    return 0;
}
