/*
 * Repairs one dossier's accounting data through independent upgrade steps, which find their base
 * through Param(). Two work in SQL: one fills RELEVE_BQ from dates found in entry lines, the other
 * reads the dossier base to set a code in the commons. The other two handle the
 * semicolon-separated .det files in the folder of the base, one building them from
 * EXTRA_COMPTABLE, the other recasting existing ones through CodesEntete and
 * MettreAJourFichierDetail. TMaj2036DET alone keeps state in members, filled by LireValeurs before
 * a file is written.
 */
#include "U_MajComptaAnciennes.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "TDateTime.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_FichiersDetail.h"
#include "U_InitialisationBases.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

// The headers of the 2036 detail files of 2010, as the form's windows read them.
const char* const EnteteRepartition2036 =
    "Merci d'utiliser le bouton Saisie du détail de la répartition du résultat, en interaction du cerfa 2"
    "036 #(N° Associé) NUM TEXT(3);(Dénomination) DEN TEXT(32);(Qualité) QUA TEXT(15);(SIREN) SIR TEXT(9)"
    ";(Adresse) ADR TEXT(55);(Code postal) CP TEXT(5);(Ville) VIL TEXT(27);(Pays) PAY TEXT(15);(Régime fi"
    "scal) REG TEXT(3)!BIC!IS!BNC;(Nombre de parts) -NB DOUBLE;(Bénéfice) -BEN DOUBLE;(Déficit) -DEF DOUB"
    "LE; (Plus-value à long terme) -PV DOUBLE;";
// The columns must stay in the order LigneDepenses writes them: TVA, the line number, then the 23
// amounts by suffix 01 to 23.
const char* const EnteteDepenses2036 =
    "Merci d'utiliser le bouton Saisie du détail des dépenses, en interaction du cerfa 2036 #(Rbst exo TV"
    "A) TVA TEXT(1)!X;(N° Associé) NUM TEXT(3);(Achats) -AC DOUBLE;(Salaires) -SAL DOUBLE;(Charges social"
    "es) -CH DOUBLE;(Taxes foncières) -TAX DOUBLE;(Taxes sur salaires) -TAS DOUBLE;(Autres impôts) -POT D"
    "OUBLE;(Loyers) -LOY DOUBLE;(Location) -LOC DOUBLE;(Entretien) -ENT DOUBLE;(Personnel) -PERS DOUBLE;("
    "Matériel) -MAT DOUBLE;(Chauffage) -CHA DOUBLE;(Honoraires) -HON DOUBLE;(Assurances) -ASS DOUBLE;(Veh"
    "icules) -VEH DOUBLE;(Autres frais de déplacement) -DEP DOUBLE;(Frais de réception) -REC DOUBLE;(Four"
    "nitures) -FOU DOUBLE;(Frais d'actes) -ACT DOUBLE;(Cotisations) -COT DOUBLE;(Autres frais de gestion)"
    " -GES DOUBLE;(Frais financiers) -FIN DOUBLE;(Amortissements) -AMO DOUBLE;";

// One bank statement per reconciliation date of each journal: the lines of the open years, and
// those of the history after the end of the first open year.
class TRecupDateRappro : public TExecuter {
public:
    // Both sources are gathered in memory behind one duplicate filter before a row is written.
    // Pairs already in RELEVE_BQ are skipped, so a rerun adds no second row.
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        // Stays at day 0 when the parameter row is missing or its date is null; history dates
        // later than that day then pass the filter.
        TDateTime finExercice(0);
        {
            const QString table = ZUBBdd::ExisteTable(*base, QStringLiteral("PARAMETRE_COMPTA")) ? QStringLiteral("PARAMETRE_COMPTA")
                                                                                                 : QStringLiteral("PARAMETRE");
            const auto parametre = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT PAR_FIN_EX1 FROM ") + table, true);
            if (!parametre->Eof() && !parametre->Fields(0).IsNull())
                finExercice = parametre->Fields(0).AsDateTime();
        }
        QList<std::pair<TDateTime, QString>> releves;
        QSet<QString> vus;
        const auto ajouter = [&](const QString& Requete, bool ApresExercice) {
            const auto requete = ZUBBdd::CreerRequete(*base, Requete, true);
            for (requete->First(); !requete->Eof(); requete->Next()) {
                const TDateTime date = requete->Fields(0).AsDateTime();
                // The comparison is strict: with a year ending on 31 December, a history line
                // reconciled that day is left out and one of 1 January is kept.
                if (ApresExercice && !(date > finExercice))
                    continue;
                int annee = 0, mois = 0, jour = 0;
                DecodeDate(date, annee, mois, jour);
                // Journal BQ on 31 January 2011 gives "2011-1-31#BQ". Values differing by time of
                // day alone share a key, and a pair found in both current and history lines is
                // kept once.
                const QString cle = QStringLiteral("%1-%2-%3#")
                                        .arg(QString::number(annee), QString::number(mois), QString::number(jour)) + requete->Fields(1).AsString();
                if (vus.contains(cle))
                    continue;
                vus.insert(cle);
                releves.append({date, requete->Fields(1).AsString()});
            }
        };
        ajouter(QStringLiteral("SELECT DISTINCT L.LE_RAPP AS DATEREL, E.JNL_CODE FROM ECRITURE E INNER JOIN LIGNE_ECRITURE L ON E.ECR_CODE = "
                               "L.ECR_CODE WHERE (L.LE_RAPP <> 0)"),
                false);
        ajouter(QStringLiteral("SELECT DISTINCT L.HLE_RAPP AS DATEREL, E.JNL_CODE FROM HISTO_ECRITURE E INNER JOIN HISTO_LIGNE_ECRITURE L ON "
                               "E.HE_CODE = L.HE_CODE WHERE (L.HLE_RAPP <> 0)"),
                true);
        for (const auto& [date, journal] : releves) {
            int annee = 0, mois = 0, jour = 0;
            DecodeDate(date, annee, mois, jour);
            // DATESERIAL takes plain numbers, so no regional day and month order comes into play.
            // The same text serves the search and the insertion, so a row inserted here is found
            // again on the next run.
            const QString serie = QStringLiteral("DATESERIAL(%1, %2, %3)")
                                      .arg(QString::number(annee), QString::number(mois), QString::number(jour));
            if (!ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT RBQ_CODE FROM RELEVE_BQ WHERE (JNL_CPT_CODE = %1) AND (RBQ_DATE = %2)").arg(ZUBValSQLJet::Texte(journal), serie), true)
                     ->Eof())
                continue;
            ZUBBdd::ExecuterSQL(*base, QStringLiteral("INSERT INTO RELEVE_BQ (JNL_CPT_CODE, RBQ_DATE, RBQ_SOLDE) VALUES (%1, %2, 0)").arg(ZUBValSQLJet::Texte(journal), serie));
        }
    }
};

// A property company declared on the 2072 with companies holding shares is on the normal regime.
class TMajRFSCI : public TExecuter {
public:
    // The regime is stored in the commons, but what decides it is in the dossier base. The profile
    // is read first, so a dossier that is not SCI leaves before its own base is opened.
    void Executer() override
    {
        QString cabinet, dossier;
        ExtraireCodesCabinetDossier(Param(), cabinet, dossier);
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMMUN"), QStringLiteral("C_COMMUN.MDB"));
        const QString cle = QStringLiteral("((CAB_CODE = %1) AND (DOS_CODE = %2))").arg(ZUBValSQLJet::Texte(cabinet), ZUBValSQLJet::Texte(dossier));
        const auto profil = ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT PR_CODE FROM DOSSIER WHERE ") + cle, true);
        if (profil->Eof() || profil->Fields(0).AsString() != QLatin1String("SCI"))
            return;
        const auto base = ConnexionDossierCompta(Param());
        const auto choix = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT EC_LIB FROM EXTRA_COMPTABLE WHERE (EC_CODE = \"72CA2172C\")"), true);
        // Either sign is enough: the 72CA2172C value equal to "X", or one code starting with
        // "72CA81°", whatever it holds. The star is Jet's wildcard.
        const bool normal = (!choix->Eof() && choix->Fields(0).AsString() == QLatin1String("X"))
                            || !ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT EC_CODE FROM EXTRA_COMPTABLE WHERE (EC_CODE LIKE \"72CA81°*\")"), true)->Eof();
        // Replaces whatever code the dossier had: RN when a sign was found, RS otherwise.
        ZUBBdd::ExecuterSQL(*commun, QStringLiteral("UPDATE DOSSIER SET DOS_REG_FISC = \"%1\" WHERE ").arg(normal ? QStringLiteral("RN") : QStringLiteral("RS")) + cle);
    }
};

// The 2036 details of 2010 written from the extra-accounting values of the former layout, each
// file only when absent and when its values are not all empty.
class TMaj2036DET : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        // Must come before both Ecrire calls: the emptiness tests and the line builders read the
        // hashes filled here.
        LireValeurs(*base);
        const QString dossier = QFileInfo(ZUBBddJetFichiers::Local(Param())).absolutePath();
        // The last lambda turns a page and a row into a code prefix: page 0, row 3 gives "S36233",
        // page 1, row 3 gives "36°001233". The value's own number is added after it.
        Ecrire(dossier + QStringLiteral("/20362_DET2-1_2010.det"), QStringLiteral("36°001231"), 8, EnteteRepartition2036,
               [this](const QString& Code, int Ligne) { return LigneRepartition(Code, Ligne); },
               [](int Page, int J) { return Page == 0 ? QStringLiteral("S3623%1").arg(J) : QStringLiteral("36°%1%2").arg(Page, 3, 10, QLatin1Char('0')).arg(QStringLiteral("23") + QString::number(J)); });
        Ecrire(dossier + QStringLiteral("/20363_DET1-1_2010.det"), QStringLiteral("36°00151"), 23, EnteteDepenses2036,
               [this](const QString& Code, int Ligne) { return LigneDepenses(Code, Ligne); },
               [](int Page, int J) { return Page == 0 ? QStringLiteral("S365%1").arg(J) : QStringLiteral("36°%1%2").arg(Page, 3, 10, QLatin1Char('0')).arg(QStringLiteral("5") + QString::number(J)); });
    }

private:
    void LireValeurs(TZUBDataBase& Base)
    {
        // Rows come in EC_MOIS order and the first one met for a code is kept, so later months are
        // ignored. A null amount becomes empty text, which Vide counts as missing and Montant
        // turns into "0".
        const auto requete = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT EC_CODE, EC_LIB, EC_V0 FROM EXTRA_COMPTABLE ORDER BY EC_MOIS"), true);
        for (requete->First(); !requete->Eof(); requete->Next()) {
            const QString code = requete->Fields(0).AsString();
            if (FLibelles.contains(code))
                continue;
            FLibelles.insert(code, requete->Fields(1).AsString());
            FMontants.insert(code, requete->Fields(2).IsNull() ? QString() : requete->Fields(2).AsString());
        }
    }

    QString Libelle(const QString& Code) const { return FLibelles.value(Code); }
    QString Montant(const QString& Code) const
    {
        const QString montant = FMontants.value(Code);
        return montant.isEmpty() ? QStringLiteral("0") : montant;
    }
    // True when none of the numbered values has a label or an amount. Width 2 pads the suffix, so
    // value 3 of "S3651" is looked up as "S365103".
    bool Vide(const QString& Base, int Nombre, int Largeur) const
    {
        for (int k = 1; k <= Nombre; ++k) {
            const QString code = Base + (Largeur == 2 ? QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')) : QString::number(k));
            if (!FLibelles.value(code).isEmpty() || !FMontants.value(code).isEmpty())
                return false;
        }
        return true;
    }

    // Values 1, 2, 7 and 8 are labels, 3 to 6 amounts: number, name, capacity, SIREN, address,
    // postcode, town, country, regime, shares, profit, loss, long-term gain.
    QString LigneRepartition(const QString& Code, int Ligne) const
    {
        if (Vide(Code, 8, 1))
            return QString();
        const auto v = [&](int K) { return Code + QString::number(K); };
        // The 13 fields follow EnteteRepartition2036. SIREN, postcode, town and country stay
        // empty, as the eight former values do not hold them separately.
        return QStringList{QString::number(Ligne), Libelle(v(1)), Libelle(v(7)), QString(), Libelle(v(8)), QString(), QString(), QString(),
                           Libelle(v(2)), Montant(v(3)), Montant(v(4)), Montant(v(5)), Montant(v(6))}
            .join(u';');
    }

    QString LigneDepenses(const QString& Code, int Ligne) const
    {
        if (Vide(Code, 23, 2))
            return QString();
        // The leading empty field is the TVA column, which has no former value.
        QStringList champs{QString(), QString::number(Ligne)};
        for (int k = 1; k <= 23; ++k)
            champs << Montant(Code + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')));
        return champs.join(u';');
    }

    void Ecrire(const QString& Fichier, const QString& Temoin, int Nombre, const char* Entete,
                const std::function<QString(const QString&, int)>& Ligne, const std::function<QString(int, int)>& Code)
    {
        // An existing file is not overwritten. Temoin, the prefix of page 1, row 1 in both calls,
        // must hold a value for the file to be written. The value count also sets the suffix
        // width: one digit for 8 values, two for 23.
        if (QFile::exists(Fichier) || Vide(Temoin, Nombre, Nombre == 8 ? 1 : 2))
            return;
        QStringList lignes{QString::fromUtf8(Entete)};
        for (int page = 0; page <= 6; ++page)
            for (int j = 1; j <= 8; ++j) {
                // Seven pages of eight rows give numbers 1 to 56: row 3 of page 2 is 3 + 16 = 19.
                // Rows left out keep their number, so gaps can appear.
                const QString ligne = Ligne(Code(page, j), j + 8 * page);
                if (!ligne.isEmpty())
                    lignes << ligne;
            }
        EcrireDetail(Fichier, lignes);
    }

    QHash<QString, QString> FLibelles;
    QHash<QString, QString> FMontants;
};

// The codes of a detail header: after "#", before "|", one per ";"-item, the label in brackets and
// a leading "-" dropped, the first word kept.
QStringList CodesEntete(QString Entete)
{
    // "Text #(Num) NUM TEXT(3);(Gain) -BEN DOUBLE;" gives NUM, BEN and an empty last code, because
    // split keeps the item after the closing semicolon. Comparisons of size include it.
    Entete = Entete.section(u'|', 0, 0);
    if (Entete.contains(u'#'))
        Entete = Entete.mid(Entete.indexOf(u'#') + 1);
    QStringList codes;
    for (QString element : Entete.split(u';')) {
        // The first ")" is taken as the end of the label, so an item typed TEXT(3) needs a label
        // in front; without one the cut would remove its code.
        const qsizetype parenthese = element.indexOf(u')');
        if (parenthese >= 0)
            element = element.mid(parenthese + 1);
        element = element.trimmed().section(u' ', 0, 0);
        if (element.startsWith(u'-'))
            element.remove(0, 1);
        codes << element;
    }
    return codes;
}

// A dossier detail file aligned with the delivered model of its year: the model's header, and each
// line's values moved to the model's columns.
void MettreAJourFichierDetail(const QString& Fichier)
{
    if (!QFile::exists(Fichier))
        return;
    const QFileInfo info(Fichier);
    // "2072C4_DET2-1_2011" gives year "2011" and root "2072C4_DET2", so the model sought is
    // 2011\2072C4_DET2-1.det under RepertoireEtats().
    const QString nom = info.completeBaseName();
    const QString annee = nom.section(u'_', -1);
    const QString racine = nom.section(u'_', 0, -2).section(u'-', 0, 0);
    const QString modele = ZUBBddJetFichiers::Local(CheminWindows::Joindre(InitialisationBases().RepertoireEtats(), annee + u'\\' + racine + QStringLiteral("-1.det")));
    if (!QFile::exists(modele))
        return;
    const QStringList lignesModele = LireDetail(modele);
    QStringList lignes = LireDetail(Fichier);
    if (lignesModele.isEmpty() || lignes.isEmpty())
        return;
    const QStringList m = CodesEntete(lignesModele[0]);
    const QStringList c = CodesEntete(lignes[0]);
    // Codes are compared by count and presence; labels, types and order alone do not make the
    // header different.
    const bool enteteDifferent = m.size() != c.size() || std::any_of(m.begin(), m.end(), [&](const QString& Code) { return !c.contains(Code); });
    // The first data line stands for the rest: "1;A;50" has 3 fields. Without one, or when it is
    // blank, the count is 0 and at most the header changes.
    const int champs = lignes.size() > 1 && !lignes[1].trimmed().isEmpty() ? static_cast<int>(lignes[1].count(u';')) + 1 : 0;
    const bool formatDifferent = champs > 0 && m.size() != champs;
    // Values can be moved by code if the file's own header names as many columns as its lines
    // have. Otherwise the step stops before writing and the file keeps its content.
    if (formatDifferent && c.size() != champs)
        throw EGestion(QStringLiteral("Le fichier \"%1\" comporte trop de différence pour être mis à jour !").arg(Fichier));
    if (!enteteDifferent && !formatDifferent)
        return;
    // The old codes were already taken into c, so replacing the header here does not disturb the
    // matching below.
    if (enteteDifferent)
        lignes[0] = lignesModele[0];
    if (formatDifferent) {
        const QStringList& source = c.size() == champs ? c : m;
        for (qsizetype i = 1; i < lignes.size(); ++i) {
            const QStringList valeurs = lignes[i].split(u';');
            // Values are keyed by their old column's code, then read in the model's order. With
            // old codes NUM, DEN, BEN and model NUM, BEN, ADR, "1;A;50" yields 1, 50 and an empty
            // ADR; DEN is dropped.
            QHash<QString, QString> parCode;
            for (qsizetype k = 0; k < source.size() && k < valeurs.size(); ++k)
                parCode.insert(source[k], valeurs[k]);
            QString ligne;
            for (const QString& code : m)
                ligne += parCode.value(code) + u';';
            lignes[i] = ligne;
        }
    }
    EcrireDetail(Fichier, lignes);
}

// Treats four fixed names in the folder of the base. Absent files are passed over, but an EGestion
// raised for one is not caught here and leaves the following names untreated.
class TMaj2072DET : public TExecuter {
public:
    void Executer() override
    {
        const QString dossier = QFileInfo(ZUBBddJetFichiers::Local(Param())).absolutePath();
        for (const char* nom : {"2072C4_DET2-1_2011.det", "2072C4_DET1-1_2011.det", "2072S3_DET1-1_2011.det", "2072S3_DET2-1_2011.det"})
            MettreAJourFichierDetail(dossier + u'/' + QString::fromLatin1(nom));
    }
};

} // namespace

// The step classes sit in an unnamed namespace, so the rest of the program reaches them through
// this registration, under the names given here.
void EnregistrerMajComptaAnciennes()
{
    EnregistrerEtape<TMaj2072DET>(QStringLiteral("TMaj2072DET"));
    EnregistrerEtape<TMaj2036DET>(QStringLiteral("TMaj2036DET"));
    EnregistrerEtape<TRecupDateRappro>(QStringLiteral("TRecupDateRappro"));
    EnregistrerEtape<TMajRFSCI>(QStringLiteral("TMajRFSCI"));
}
