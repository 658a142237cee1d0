/*
 * Answers payroll questions that depend on the open dossier: its year, the database of a year, the
 * closed months of an establishment and the dates of a pay period. It also copies the dossier's
 * identity from the commons into its establishments. The period functions form a chain:
 * BornesPeriodePaie supplies the open year, BornesPeriode shifts month and year through
 * DecalerPeriode, then BornesMois turns the result into dates. The identity copy reads the open
 * dossier's row first, then updates the establishments in one transaction. The open year and
 * databases are held by the payroll data module, not here.
 */
#include "U_Paie.h"

#include "CheminWindows.h"
#include "D_BDDPaie.h"
#include "EGestion.h"
#include "U_CodeCabinetDossier.h"
#include "U_PaieSQL.h"
#include "U_UtilsDiversBdd.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDateHeure.h"
#include "U_ZUBParametre.h"
#include "U_ZUBQuery.h"
#include "U_ZUBSysteme.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QDir>

namespace {

QString AvancementEtablissement(const QString& EtaCode)
{
    const auto requete = ZUBBdd::CreerRequete(
        AliasDPaie, QStringLiteral("SELECT ETA_AVANC FROM ETABLISSEMENT WHERE (ETA_CODE = %1)").arg(ZUBValSQLJet::Texte(EtaCode)),
        true);
    requete->First();
    // Tested before the field is read, so an unknown establishment raises an error and cannot pass
    // for one with no closed month.
    if (requete->Eof()) throw EGestion(QStringLiteral("Etablissement \"%1\" non trouvé !").arg(EtaCode));
    return requete->FieldByName(QStringLiteral("ETA_AVANC")).AsString();
}

} // namespace

int MillesimePaieEnCours()
{
    return DataModuleBDDPaieExiste() ? DataModuleBDDPaie().Millesime : 0;
}

int DernierMillesimeDossierPaie(const QString& Dossier)
{
    const QString repertoire =
        CheminWindows::VersLocal(CheminWindows::Joindre(ParametrageCommun().RepPaie, Dossier));
    int dernier = 0;
    // QDir takes an empty path as the current directory, whose files have nothing to do with the
    // dossier.
    if (repertoire.isEmpty()) return 0;
    const QStringList fichiers = QDir(repertoire).entryList({QStringLiteral("D_PAIE*.MDB")}, QDir::Files);
    for (const QString& fichier : fichiers) {
        bool ok = false;
        // The four characters after "D_PAIE" are the year: D_PAIE2014.MDB gives 2014. A name that
        // fits the pattern without a number there, such as D_PAIE_OLD.MDB, raises an error and is
        // not skipped.
        const int annee = fichier.mid(6, 4).toInt(&ok);
        if (!ok) throw EConvertError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(fichier.mid(6, 4)));
        dernier = qMax(dernier, annee);
    }
    return dernier;
}

TZUBDataBase& ObtenirBaseDossierAnnee(int Annee, bool AutoriserAnneeSuivante)
{
    TDataModuleBDDPaie& module = DataModuleBDDPaie();
    const int m = module.Millesime;
    if (Annee == m) return *module.DatabaseD_PAIE;
    // The argument is the number of years back: with 2015 open, 2014 asks for 1 and 2011 for 4,
    // while 2010 falls through to the exception.
    if (Annee >= m - 4 && Annee < m) return module.ObtenirDataBaseNM(m - Annee);
    if (Annee == m + 1 && AutoriserAnneeSuivante) return *module.DatabaseD_PAIE_NP1;
    throw EGestion(QStringLiteral("Millésime \"%1\" non géré !").arg(Annee));
}

int DernierMoisClosEtablissement(const QString& EtaCode)
{
    const QString avancement = AvancementEtablissement(EtaCode);
    // Searching down from December makes the highest closed month win, even when an earlier one is
    // not closed. Months beyond the end of a short text count as not closed: "FFV" gives 3.
    for (int position = 12; position >= 1; --position)
        if (position <= avancement.size()
            && (avancement.at(position - 1) == u'F' || avancement.at(position - 1) == u'V'))
            return position;
    return 0;
}

int MoisEnCoursEtablissement(const QString& EtaCode)
{
    const int mois = DernierMoisClosEtablissement(EtaCode) + 1;
    // Twelve closed months give 13, which becomes 0; no closed month gives 1.
    return mois > 12 ? 0 : mois;
}

void DecalerPeriode(int Mois, int Annee, int& AnneeDecalee, int& MoisDecale)
{
    // The outputs are set first, so the early return below leaves the unshifted period in them.
    AnneeDecalee = Annee;
    MoisDecale = Mois;
    TZUBTable& parametre = *DataModuleBDDPaie().TablePARAMETRE;
    if (!parametre.Active() || parametre.IsEmpty() || !parametre.FieldByName(QStringLiteral("PAR_PAIE_DECAL")).AsBoolean())
        return;
    // January 2015 becomes December 2014; March 2015 becomes February 2015.
    if (Mois == 1) {
        MoisDecale = 12;
        AnneeDecalee = Annee - 1;
    } else {
        MoisDecale = Mois - 1;
    }
}

TPeriode BornesPeriode(int Periode, int Annee)
{
    int annee = 0, mois = 0;
    DecalerPeriode(Periode, Annee, annee, mois);
    return BornesMois(mois, annee);
}

TPeriode BornesPeriodePaie(int Periode)
{
    return BornesPeriode(Periode, MillesimePaieEnCours());
}

QString CodeDossierEtablissement(const QString& EtaCode)
{
    return EtaCode == QLatin1String("#DOS") ? CodeDossier() : EtaCode;
}

bool EstProgrammeParametrage()
{
    return ZUBSysteme::EstProgramme(QStringLiteral("zevparampaie")) && !ZUBParametre::Existe(QStringLiteral("/HISTO"));
}

// ---- the dossier's identity in its establishments

namespace {

struct TIdentiteDossier {
    QString Siren;
    // 0 means no bank. It is kept out of Champs because the copy settles the bank separately for
    // each establishment.
    int Banque = 0;
    QList<std::pair<const char*, QString>> Champs;  // establishment column, value
};

// The commons row of a dossier of the open firm; empty Siren when the row is missing.
bool LireIdentiteDossier(const QString& DosCode, TIdentiteDossier& Identite)
{
    const auto requete = ZUBBdd::CreerRequete(
        QStringLiteral("DB_C_COMMUN"),
        QStringLiteral("SELECT * FROM DOSSIER WHERE (CAB_CODE = %1) AND (DOS_CODE = %2)")
            .arg(ZUBValSQLJet::Texte(CodeCabinet()), ZUBValSQLJet::Texte(DosCode)),
        true);
    requete->First();
    if (requete->Eof()) return false;
    const auto texte = [&](const char* Champ) { return requete->FieldByName(QLatin1String(Champ)).AsString(); };
    Identite.Siren = texte("DOS_SIREN");
    const TField& banque = requete->FieldByName(QStringLiteral("BQE_CODE"));
    Identite.Banque = banque.IsNull() ? 0 : banque.AsInteger();
    // The values are plain text here and are quoted for SQL by the caller. ETA_RS comes from
    // LibelleDossierCode, the other values from the row just read.
    Identite.Champs = {{"ETA_RS", LibelleDossierCode(CodeCabinet(), DosCode)},
                       {"ETA_NUM_VOIE", texte("DOS_NUM_VOIE")}, {"ETA_NAT_VOIE", texte("DOS_NAT_VOIE")},
                       {"ETA_CPLT", texte("DOS_CPLT")},         {"ETA_HAMEAU", texte("DOS_HAMEAU")},
                       {"ETA_POSTAL", texte("DOS_POSTAL")},     {"ETA_BUREAU", texte("DOS_BUREAU")},
                       {"ETA_PAYS", texte("DOS_PAYS")},         {"ETA_TEL", texte("DOS_TEL")},
                       {"ETA_FAX", texte("DOS_FAX")},           {"ETA_NIC", texte("DOS_NIC")},
                       {"ETA_APE", texte("DOS_NAF")},           {"ETA_ACT_PRAT", texte("DOS_PROFESSION")},
                       {"ETA_EMAIL", texte("DOS_ADR_EMAIL")},   {"ETA_INSEE", texte("DOS_INSEE")}};
    return true;
}

bool BanqueExiste(int Banque)
{
    return ZUBBdd::CompterNbEnregRequete(QStringLiteral("DB_C_COMMUN"),
                                         QStringLiteral("SELECT BQE_CODE FROM BANQUE WHERE (BQE_CODE = %1)").arg(Banque))
           > 0;
}

} // namespace

void CopierDossierDansEtablissements(TZUBTable* Table)
{
    if (Table && Table->ReadOnly) return;
    TIdentiteDossier dossier;
    if (!LireIdentiteDossier(CodeDossier(), dossier))
        throw EGestion(QStringLiteral("Dossier \"%1 %2\" non trouvé !").arg(CodeCabinet(), CodeDossier()));
    // Without a SIREN there is nothing to match establishments on, and the updates below would
    // blank ETA_SIREN.
    if (dossier.Siren.trimmed().isEmpty()) return;
    TZUBDataBase& base = *DataModuleBDDPaie().DatabaseD_PAIE;
    const auto etablissements = LireLignesPaie(AliasDPaie, QStringLiteral("SELECT ETA_CODE, BQE_CODE FROM ETABLISSEMENT"));
    base.DebutBlocTransactionnel();
    try {
        for (const TLignePaie& ligne : etablissements) {
            const QString eta = TexteLigne(ligne, QStringLiteral("ETA_CODE"));
            int banque = NulLigne(ligne, QStringLiteral("BQE_CODE")) ? 0 : ligne.value(QStringLiteral("BQE_CODE")).AsInteger();
            // ETA_SIREN and BQE_CODE are written for every establishment. The other columns are
            // added only when the establishment's own commons dossier exists and has the same
            // SIREN as the open one.
            QStringList affectations{QStringLiteral("ETA_SIREN = %1").arg(ZUBValSQLJet::Texte(dossier.Siren))};
            TIdentiteDossier sien;
            if (LireIdentiteDossier(CodeDossierEtablissement(eta), sien) && sien.Siren == dossier.Siren) {
                for (const auto& [champ, valeur] : dossier.Champs)
                    affectations << QStringLiteral("%1 = %2").arg(QLatin1String(champ), ZUBValSQLJet::Texte(valeur));
                // The establishment's own bank has priority; the dossier's only fills a gap.
                if (banque == 0) banque = dossier.Banque;
            }
            // A bank the firm no longer has is no bank.
            if (banque != 0 && !BanqueExiste(banque)) banque = 0;
            affectations << QStringLiteral("BQE_CODE = %1").arg(banque);
            // Both texts go in through a single arg call, so a "%2" inside an address stays as it
            // is and is not taken for a placeholder.
            ZUBBdd::ExecuterSQL(AliasDPaie, QStringLiteral("UPDATE ETABLISSEMENT SET %1 WHERE ETA_CODE = %2")
                                           .arg(affectations.join(QStringLiteral(", ")), ZUBValSQLJet::Texte(eta)));
        }
        base.FinBlocTransactionnel();
    } catch (...) {
        base.AnnulerBlocTransactionnel();
        // Passing the exception on tells the caller that no establishment was changed, and skips
        // the refresh below.
        throw;
    }
    // Refreshed only after the commit, so the table shows the final rows.
    if (Table && Table->Active()) ZUBBdd::RafraichirTables({Table});
}
