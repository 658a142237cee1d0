#include "U_GenEcrLocalInsertion.h"

#include "TDateTime.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBValSQL.h"

namespace {

class TJeuInsertion : public TZUBDataSet {
public:
    explicit TJeuInsertion(const QString& Table) : TZUBDataSet(QStringLiteral("Insertion") + Table), FTable(Table) {}
    QString NomTable(bool) override { return FTable; }

private:
    QString FTable;
};

TFieldType TypeChamp(const Variant& Valeur)
{
    switch (Valeur.Type()) {
    case varInteger: return ftInteger;
    case varInt64: return ftLargeint;
    case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    default: return ftString;
    }
}

// The server's own literal: no adaptation of a statement of hundreds of rows.
QString LitteralMySQL(const Variant& Valeur)
{
    switch (Valeur.Type()) {
    case varInteger:
    case varInt64: return QString::number(Valeur.AsInt64());
    case varDouble: return ZUBValSQL::Double(Valeur.AsDouble());
    case varCurrency: return ZUBValSQL::Monnaie(Valeur.AsCurrency());
    case varBoolean: return Valeur.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    case varDate: {
        int annee = 0, mois = 0, jour = 0;
        DecodeDate(Valeur.AsDateTime(), annee, mois, jour);
        return QStringLiteral("'%1-%2-%3'").arg(annee, 4, 10, QChar(u'0')).arg(mois, 2, 10, QChar(u'0')).arg(jour, 2, 10, QChar(u'0'));
    }
    default: return ZUBValSQL::TexteMySQL(Valeur.AsString());
    }
}

} // namespace

QString LitteralSQL(const Variant& Valeur)
{
    switch (Valeur.Type()) {
    case varInteger:
    case varInt64: return QString::number(Valeur.AsInt64());
    case varDouble: return ZUBValSQLJet::Reel(Valeur.AsDouble());
    case varCurrency: return ZUBValSQL::Monnaie(Valeur.AsCurrency());
    case varBoolean: return ZUBValSQLJet::Booleen(Valeur.AsBoolean());
    case varDate: return ZUBValSQLJet::LaDate(Valeur.AsDateTime());
    default: return ZUBValSQLJet::Texte(Valeur.AsString());
    }
}

TInsertionEnMasse::TInsertionEnMasse(TZUBDataBase& Base, const QString& Table)
    : FBase(Base), FTable(Table), FPreparee(Base.Moteur() && Base.Moteur()->NomMoteur() == QStringLiteral("Jet"))
{
}

TInsertionEnMasse::~TInsertionEnMasse() = default;

void TInsertionEnMasse::PreparerJeuDeDonnees(const TColonnes& Colonnes)
{
    FJeu = std::make_unique<TJeuInsertion>(FTable);
    for (const auto& [nom, valeur] : Colonnes)
        FJeu->AddField(QLatin1String(nom), TypeChamp(valeur), valeur.Type() == varUString ? 255 : 0);
    FJeu->SetDataBase(&FBase);
    FJeu->Open();
}

void TInsertionEnMasse::Ajouter(const TColonnes& Colonnes)
{
    if (FPreparee) {
        if (!FJeu) PreparerJeuDeDonnees(Colonnes);
        TValeursChamps valeurs;
        valeurs.reserve(Colonnes.size());
        for (const auto& colonne : Colonnes) valeurs.push_back(colonne.second);
        FBase.Moteur()->Ajouter(*FJeu, valeurs);
        return;
    }
    if (FDebut.isEmpty()) {
        QStringList noms;
        for (const auto& colonne : Colonnes) noms << QLatin1String(colonne.first);
        FDebut = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(FTable, noms.join(QStringLiteral(", ")));
    }
    QStringList valeurs;
    for (const auto& colonne : Colonnes) valeurs << LitteralMySQL(colonne.second);
    FLignes << u'(' + valeurs.join(u',') + u')';
    if (FLignes.size() >= LignesParInstruction) Terminer();
}

void TInsertionEnMasse::Terminer()
{
    if (FLignes.isEmpty()) return;
    // The literals are the server's own (backslash escapes): the engine must not adapt them again,
    // which would double the backslash before a quote and break the statement.
    TZUBDAL& moteur = *FBase.Moteur();
    const bool avant = moteur.RequeteDejaAdaptee();
    moteur.SetRequeteDejaAdaptee(true);
    try {
        moteur.EnvoyerRequeteSansAdaptation(FDebut + FLignes.join(u','));
    } catch (...) {
        moteur.SetRequeteDejaAdaptee(avant);
        throw;
    }
    moteur.SetRequeteDejaAdaptee(avant);
    FLignes.clear();
}
