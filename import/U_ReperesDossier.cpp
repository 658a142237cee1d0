#include "U_ReperesDossier.h"

#include "U_LectureDirecteMySQL.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBQuery.h"

#include <QStringList>

#include <utility>

namespace {

// The tables whose highest key marks a dossier, in the order of TReperesDossier's fields.
const std::pair<const char*, const char*> TablesReperes[] = {{"ECRITURE", "ECR_CODE"},
                                                             {"LIGNE_ECRITURE", "LE_CODE"},
                                                             {"ECHEANCE", "ECH_CODE"},
                                                             {"HISTO_ECRITURE", "HE_CODE"},
                                                             {"HISTO_LIGNE_ECRITURE", "HLE_CODE"}};

QString Maximum(const std::pair<const char*, const char*>& Table)
{
    return QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(Table.second), QLatin1String(Table.first));
}

qint64 Valeur(const TField& Champ)
{
    return Champ.IsNull() ? 0 : Champ.AsLargeInt();
}

// On a server the five maxima come from one statement: one round trip instead of five, and one
// reading of the five tables instead of five moments. The text is the server's own: on the
// MySQL engine it is read straight from the session, without the dataset road's translation and
// fields.
TReperesDossier LireReperesServeur(TZUBDataBase& Base)
{
    QStringList maxima;
    for (const auto& table : TablesReperes)
        maxima << u'(' + Maximum(table) + u')';
    const QString texte = QStringLiteral("SELECT ") + maxima.join(QStringLiteral(", "));
    if (const auto lus = LectureDirecteMySQL::Lire(Base, texte)) {
        if (!lus->Suivant())
            return {};
        using LectureDirecteMySQL::Entier;
        return {Entier(*lus, 0), Entier(*lus, 1), Entier(*lus, 2), Entier(*lus, 3), Entier(*lus, 4)};
    }
    const auto requete = ZUBBdd::CreerRequete(Base, texte, true);
    if (requete->Eof())
        return {};
    return {Valeur(requete->Fields(0)), Valeur(requete->Fields(1)), Valeur(requete->Fields(2)), Valeur(requete->Fields(3)),
            Valeur(requete->Fields(4))};
}

qint64 LireMaximum(TZUBDataBase& Base, const std::pair<const char*, const char*>& Table)
{
    const auto requete = ZUBBdd::CreerRequete(Base, Maximum(Table), true);
    return requete->Eof() ? 0 : Valeur(requete->Fields(0));
}

} // namespace

QString TReperesDossier::Texte() const
{
    return QStringList{QString::number(Ecriture), QString::number(Ligne), QString::number(Echeance), QString::number(Histo),
                       QString::number(LigneHisto)}
        .join(u';');
}

std::optional<TReperesDossier> TReperesDossier::Lire(const QString& Texte)
{
    const QStringList champs = Texte.split(u';');
    if (champs.size() != 5)
        return std::nullopt;
    qint64 valeurs[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        valeurs[i] = champs[i].toLongLong(&ok);
        if (!ok || valeurs[i] < 0)
            return std::nullopt;
    }
    return TReperesDossier{valeurs[0], valeurs[1], valeurs[2], valeurs[3], valeurs[4]};
}

TReperesDossier LireReperesDossier(TZUBDataBase& Base)
{
    if (Base.Moteur() && TypeMoteurDe(*Base.Moteur()) == TTypeMoteurZUB::MySQL)
        return LireReperesServeur(Base);
    return {LireMaximum(Base, TablesReperes[0]), LireMaximum(Base, TablesReperes[1]), LireMaximum(Base, TablesReperes[2]),
            LireMaximum(Base, TablesReperes[3]), LireMaximum(Base, TablesReperes[4])};
}

namespace {

// The conditions that select a run's rows, as WHERE clauses.
struct TConditionsRetrait {
    QString Ecritures;
    QString Lignes;
    QString Echeances;
    QString Histo;
    QString LignesHisto;
};

TConditionsRetrait Conditions(const TReperesDossier& Reperes, qint32 Numero)
{
    const QString ecr = QString::number(Reperes.Ecriture);
    const QString le = QString::number(Reperes.Ligne);
    const QString he = QString::number(Reperes.Histo);
    const QString hle = QString::number(Reperes.LigneHisto);
    if (Numero == 0)
        return {QStringLiteral("ECR_CODE > %1").arg(ecr), QStringLiteral("(LE_CODE > %1) OR (ECR_CODE > %2)").arg(le, ecr),
                QStringLiteral("(ECH_CODE > %1) OR (LE_CODE > %2)").arg(QString::number(Reperes.Echeance), le),
                QStringLiteral("HE_CODE > %1").arg(he), QStringLiteral("(HLE_CODE > %1) OR (HE_CODE > %2)").arg(hle, he)};
    const QString numero = QString::number(Numero);
    TConditionsRetrait c;
    // A row above the marks whose parent row is not there is the run's too, whoever else writes:
    // the database undid the parent's transaction and the row stayed. Only the run's number tells
    // its entries, not the lines that point at them.
    c.Ecritures = QStringLiteral("(ECR_CODE > %1) AND (ECR_IMPORT = %2)").arg(ecr, numero);
    c.Lignes = QStringLiteral("(LE_CODE > %1) AND (ECR_CODE IN (SELECT ECR_CODE FROM ECRITURE WHERE %2) OR ECR_CODE NOT IN "
                              "(SELECT ECR_CODE FROM ECRITURE))")
                   .arg(le, c.Ecritures);
    c.Echeances = QStringLiteral("(LE_CODE > %1) AND (LE_CODE IN (SELECT LE_CODE FROM LIGNE_ECRITURE WHERE %2) OR LE_CODE NOT IN "
                                 "(SELECT LE_CODE FROM LIGNE_ECRITURE))")
                      .arg(le, c.Lignes);
    c.Histo = QStringLiteral("(HE_CODE > %1) AND (HE_IMPORT = %2)").arg(he, numero);
    c.LignesHisto = QStringLiteral("(HLE_CODE > %1) AND (HE_CODE IN (SELECT HE_CODE FROM HISTO_ECRITURE WHERE %2) OR HE_CODE NOT "
                                   "IN (SELECT HE_CODE FROM HISTO_ECRITURE))")
                        .arg(hle, c.Histo);
    return c;
}

qint64 Compter(TZUBDataBase& Base, const QString& Table, const QString& Condition)
{
    const auto requete =
        ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(Table, Condition), true);
    return requete->Eof() ? 0 : Valeur(requete->Fields(0));
}

} // namespace

TRetraitDossier RetirerAuDelaDesReperes(TZUBDataBase& Base, const TReperesDossier& Reperes, qint32 Numero)
{
    const TConditionsRetrait c = Conditions(Reperes, Numero);
    // The rows hanging on a line: those of the lines removed (the due dates' condition names them).
    const QString parLigne = Numero == 0 ? QStringLiteral("LE_CODE > %1").arg(Reperes.Ligne) : c.Echeances;
    const QString parLigneHisto =
        Numero == 0 ? QStringLiteral("HLE_CODE > %1").arg(Reperes.LigneHisto)
                    : QStringLiteral("HLE_CODE IN (SELECT HLE_CODE FROM HISTO_LIGNE_ECRITURE WHERE %1)").arg(c.LignesHisto);
    const QString parEcriture = Numero == 0 ? c.Ecritures : QStringLiteral("ECR_CODE IN (SELECT ECR_CODE FROM ECRITURE WHERE %1)").arg(c.Ecritures);
    // Children first, so that no row is ever left pointing at a removed one.
    const QStringList requetes = {
        QStringLiteral("DELETE FROM ANALYTIQUE WHERE ") + parLigne,
        QStringLiteral("DELETE FROM LIGNE_TVA_ENCAISSEMENT WHERE ") + parLigne,
        QStringLiteral("DELETE FROM LIGNE_TVA_DECAISSEMENT WHERE ") + parLigne,
        QStringLiteral("DELETE FROM ZUB_BANQUE_LIGNE WHERE ") + parLigne,
        QStringLiteral("DELETE FROM ECHEANCE WHERE ") + c.Echeances,
        QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE ") + c.Lignes,
        QStringLiteral("DELETE FROM TACHE WHERE ") + parEcriture,
        QStringLiteral("DELETE FROM ECRITURE WHERE ") + c.Ecritures,
        QStringLiteral("DELETE FROM HISTO_ANALYTIQUE WHERE ") + parLigneHisto,
        QStringLiteral("DELETE FROM HISTO_LIGNE_ECRITURE WHERE ") + c.LignesHisto,
        QStringLiteral("DELETE FROM HISTO_ECRITURE WHERE ") + c.Histo};
    TZUBBlocTransactionnel bloc(Base);
    const TRetraitDossier retrait{Compter(Base, QStringLiteral("ECRITURE"), c.Ecritures)
                                      + Compter(Base, QStringLiteral("HISTO_ECRITURE"), c.Histo),
                                  Compter(Base, QStringLiteral("LIGNE_ECRITURE"), c.Lignes)
                                      + Compter(Base, QStringLiteral("HISTO_LIGNE_ECRITURE"), c.LignesHisto)};
    for (const QString& requete : requetes)
        ZUBBdd::ExecuterSQL(Base, requete);
    bloc.Valider();
    return retrait;
}
