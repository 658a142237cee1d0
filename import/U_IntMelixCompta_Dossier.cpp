// The dossier-identity record "6": each field of the record goes to the dossier's row of the
// firm's DOSSIER table, to the accounting parameters PARAMETRE or to the entry settings
// PARAMETRE_SAISIE, after the checks that the collaborator may import and that nobody else works
// in the dossier. What it writes (exercise dates, currency, account length, analytic levels) is
// what the records after it are imported with.

#include "U_IntMelixCompta.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_ConnexionUtilisateur.h"
#include "U_IntMelixComptaValeurs.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_IntMelixConversions.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBType.h"
#include "U_ZUBQuery.h"

#include <functional>

namespace {

// Matches whole names only: the four fixed ones, IND_DEX1 to IND_DEX9 and IND_FEX1 to IND_FEX9.
// IND_DEX10 would not match and would be copied as text.
bool EstChampDate(const QString& Src)
{
    static const QStringList fixes = {QStringLiteral("IND_DEX"), QStringLiteral("IND_FEX"), QStringLiteral("IND_DAT"),
                                      QStringLiteral("IND_DDE")};
    if (fixes.contains(Src))
        return true;
    for (int i = 1; i <= 9; ++i)
        if (Src == QStringLiteral("IND_DEX%1").arg(i) || Src == QStringLiteral("IND_FEX%1").arg(i))
            return true;
    return false;
}

// The three rows the record writes, each cancelled when the copy fails before it was posted.
struct TLignesIdentite {
    TZUBTable& Dossier;
    TZUBTable& Parametre;
    TZUBTable& ParametreSaisie;

    // The prefix of the destination column picks the row: PAR goes to Parametre, PS to
    // ParametreSaisie, anything else to Dossier. The row must already be in edit state when the
    // caller sets the returned field.
    TField& Colonne(const QString& Dest)
    {
        if (Dest.startsWith(QStringLiteral("PAR")))
            return Parametre.FieldByName(Dest);
        if (Dest.startsWith(QStringLiteral("PS")))
            return ParametreSaisie.FieldByName(Dest);
        return Dossier.FieldByName(Dest);
    }
    void Annuler()
    {
        for (TZUBTable* table : {&Dossier, &Parametre, &ParametreSaisie})
            if (table->State() == dsEdit || table->State() == dsInsert)
                table->Cancel();
    }
};

}   // namespace

// The two refusals only add a line to the report and return, before any row is touched; a failure
// after them throws. The three rows are edited together, filled by CopierChampsIdentite, then
// posted one by one, and the shared data is reloaded only when all of that has succeeded.
void TImportationComptaMelix::ImporterDossier(const QString& Ligne)
{
    if (!FonctionAutorisee(CodeCollaborateur(), QStringLiteral("TRST"), CodeDossier())) {
        AjouterCompteRendu(
            LieuLigne(NumLgn) + QStringLiteral(": Impossible d'importer le dossier, vous n'avez pas la fonction TRST !"));
        return;
    }
    if (TConnexionDossier::VerifierUtilisateursConnectes(false, true, QString(), QString(), false, false)) {
        AjouterCompteRendu(LieuLigne(NumLgn)
                           + QStringLiteral(": Impossible d'importer le dossier, un autre utilisateur est connecté sur ce "
                                            "dossier !"));
        return;
    }
    const QString dossierCode = CodeDossier();
    auto dossier = ZUBBdd::CreerTable(QStringLiteral("DB_C_COMMUN"), QStringLiteral("DOSSIER"), QStringLiteral("PrimaryKey"));
    // This throw lies outside the try block, so its precise message reaches the caller instead of
    // the general one used below.
    if (!dossier->FindKey({Variant(CodeCabinet()), Variant(dossierCode)}))
        throw EGestion(QStringLiteral("Enregistrement \"%1\" dans la table dossier non trouvé !").arg(dossierCode));
    TDataModuleBDDCompta& compta = DataModuleBDDCompta();
    TLignesIdentite lignes{*dossier, compta.TablePARAMETRE(), compta.TablePARAMETRE_SAISIE()};
    try {
        // All three rows enter edit state before the copy, because each field of the record may
        // land in any of them.
        ZUBBdd::EditerEnreg(lignes.Parametre);
        ZUBBdd::EditerEnreg(lignes.ParametreSaisie);
        ZUBBdd::EditerEnreg(lignes.Dossier);
        CopierChampsIdentite(Ligne, lignes.Dossier, lignes.Parametre, lignes.ParametreSaisie);
        ZUBBdd::ValiderEnreg(lignes.Dossier);
        // The review date is filled only when it is null or zero, from DOS_FIN_EX0 as it stands
        // after the copy. This has to happen while Parametre is still in edit, so before it is
        // posted.
        TField& revision = lignes.Parametre.FieldByName(QStringLiteral("PAR_REV_DATE"));
        if (revision.IsNull() || revision.AsDateTime() == TDateTime())
            revision.SetAsDateTime(lignes.Dossier.FieldByName(QStringLiteral("DOS_FIN_EX0")).AsDateTime());
        ZUBBdd::ValiderEnreg(lignes.Parametre);
        ZUBBdd::ValiderEnreg(lignes.ParametreSaisie);
        // COUNT gives one row even when ECRITURE is empty, so NB can be read without testing for
        // an empty result.
        DossierVide = ZUBBdd::CreerRequete(compta.DatabaseD_COMPTA(),
                                           QStringLiteral("SELECT COUNT(ECRITURE.ECR_CODE) As NB FROM ECRITURE"), true)
                          ->FieldByName(QStringLiteral("NB"))
                          .AsInteger()
                      < 1;
    } catch (const Exception& e) {
        // The user reads the import's own message; the cause goes to the error report.
        ZUBLog::Signaler(QStringLiteral("Reprise du dossier %1 : %2").arg(dossierCode, e.Message()));
        // Only rows still being edited or inserted are cancelled; one that was already posted
        // keeps its new values.
        lignes.Annuler();
        throw EGestion(QStringLiteral("Impossible de reprendre le dossier !"));
    }
    // The row was written through a table created here, so the shared DOSSIER table, when open,
    // has to be refreshed to show the new values.
    if (DataModuleBDDCommun().TableDOSSIER.Active())
        ZUBBdd::RafraichirTables({&DataModuleBDDCommun().TableDOSSIER});
    if (DossierCourant())
        DossierCourant()->InitialiserDossier(dossierCode);
    compta.MAJParametres();
}

// Entry i of COMPTA_ENREG_TYPE_6 describes field i of the record: Src selects the conversion and
// Dest the column. The rows are only filled here; the caller must have put them in edit state and
// posts them afterwards.
void TImportationComptaMelix::CopierChampsIdentite(const QString& Ligne, TZUBTable& Dossier, TZUBTable& Parametre,
                                                   TZUBTable& ParametreSaisie)
{
    TLignesIdentite lignes{Dossier, Parametre, ParametreSaisie};
    for (int i = 1; i < static_cast<int>(std::size(COMPTA_ENREG_TYPE_6)); ++i) {
        const QString dest = QString::fromLatin1(COMPTA_ENREG_TYPE_6[i].Dest);
        // An entry without a destination column is skipped before its value is even extracted.
        if (dest.isEmpty())
            continue;
        const QString src = QString::fromLatin1(COMPTA_ENREG_TYPE_6[i].Src);
        QString valeur;
        ExtraireChampParPositionOEM(Ligne, i, COMPTA_ENREG_TYPE_6, valeur);
        if (EstChampDate(src)) {
            lignes.Colonne(dest).SetAsDateTime(DateAAAAMMJJ(valeur));
            continue;
        }
        // One leading G is dropped, so "G401" becomes "401". The shortened value then goes through
        // the general rule at the end of the chain.
        if ((src == u"IND_CPTDEB" || src == u"IND_CPTCRE") && valeur.startsWith(u'G'))
            valeur.remove(0, 1);
        // The number is split by position: "12345678900012" gives "123456789" for DOS_SIREN and
        // "00012" for DOS_NIC. With nine characters or fewer, DOS_NIC is set to an empty string.
        if (src == u"IND_SIR") {
            Dossier.FieldByName(QStringLiteral("DOS_SIREN")).SetAsString(valeur.left(9));
            Dossier.FieldByName(QStringLiteral("DOS_NIC")).SetAsString(valeur.mid(9, 5));
        } else if (src == u"IND_QTE") {
            // Empty or N clears the flag and O sets it; any other first letter leaves the column
            // as it was.
            if (valeur.isEmpty() || valeur.startsWith(u'N'))
                Parametre.FieldByName(dest).SetAsBoolean(false);
            else if (valeur.startsWith(u'O'))
                Parametre.FieldByName(dest).SetAsBoolean(true);
        } else if (src == u"IND_CANA") {
            CopierNiveauxAnalytiques(valeur, Parametre);
        } else if (src == u"IND_AZ") {
            Dossier.FieldByName(dest).SetAsBoolean(valeur == u"O");
        } else if (src == u"IND_MORALE") {
            // The default is the reverse of IND_AZ: only an exact "N" gives false, so an empty
            // field gives true.
            Dossier.FieldByName(dest).SetAsBoolean(valeur != u"N");
        } else if (src == u"IND_NOM_RS") {
            // A blank name never overwrites the one already in the dossier.
            if (!valeur.trimmed().isEmpty())
                Dossier.FieldByName(dest).SetAsString(valeur);
        } else if (src == u"IND_MULTI_DEV" || src == u"IND_MULTI_DEV_DIV") {
            Parametre.FieldByName(dest).SetAsBoolean(valeur == u"O");
        } else if (src == u"IND_NON_HIERARCHIQUE") {
            // The flag needs more than one analytic level: "O" with NbNivAna at 1 stores false.
            // NbNivAna is read as it stands when this field is reached, so an IND_CANA field
            // handled earlier in the loop counts.
            Parametre.FieldByName(dest).SetAsBoolean(valeur == u"O" && InfosAnalytique.NbNivAna > 1);
        } else if (src == u"IND_JAL") {
            NettoyerCode(valeur);
            Parametre.FieldByName(QStringLiteral("PAR_REV_JNL")).SetAsString(valeur);
        } else {
            CopierChampIdentite(src, dest, valeur, lignes.Colonne(dest));
        }
    }
}

// The general rule of a field of the identity record.
void TImportationComptaMelix::CopierChampIdentite(const QString& Src, const QString& Dest, const QString& Valeur,
                                                  TField& Colonne)
{
    // This test comes first, so the defaults for an empty IND_MON ("E") or IND_IMP ("S") apply
    // only to columns outside Parametre.
    if (Dest.startsWith(QStringLiteral("PAR"))) {
        Colonne.SetAsString(Valeur);
    } else if (Src == u"IND_MON" && Valeur.isEmpty()) {
        Colonne.SetAsString(QStringLiteral("E"));
    } else if (Src == u"IND_IMP" && Valeur.isEmpty()) {
        Colonne.SetAsString(QStringLiteral("S"));
    } else if (Dest.startsWith(QStringLiteral("PS"))) {
        // For the entry settings the column's own type decides the conversion; a boolean is true
        // only for exactly "O".
        if (Colonne.DataType() == ftBoolean)
            Colonne.SetAsBoolean(Valeur == u"O");
        else if (Colonne.DataType() == ftInteger || Colonne.DataType() == ftSmallint || Colonne.DataType() == ftAutoInc)
            Colonne.SetAsInteger(ZUBChaine::ConvertirEnEntier(Valeur, true));
        else
            Colonne.SetAsString(Valeur);
    } else if (Src == u"IND_DECL_2258") {
        Colonne.SetAsBoolean(Valeur == u"O");
    } else {
        Colonne.SetAsString(Valeur);
    }
}

// The analytic levels of the dossier, set by the first record that carries them.
void TImportationComptaMelix::CopierNiveauxAnalytiques(const QString& Valeur, TZUBTable& Parametre)
{
    // Once AnaParametre is set, later values are ignored and the columns of Parametre are not
    // rewritten.
    if (InfosAnalytique.AnaParametre)
        return;
    // Only the first character counts. An empty value is read as N, which changes nothing and
    // leaves AnaParametre unset, so a later record can still define the levels.
    const QChar premier = Valeur.isEmpty() ? u'N' : Valeur.at(0);
    // A digit sets the levels without a dialog: "2" resets the sections, gives NbNivAna = 2, turns
    // RecupAna6 and RecupAna7 on and RecupAna12345 off.
    if (premier == u'1' || premier == u'2' || premier == u'3') {
        for (TFormatAna& niveau : InfosAnalytique.SectionsAna)
            niveau = TFormatAna();
        InfosAnalytique.RecupAna6 = true;
        InfosAnalytique.RecupAna7 = true;
        InfosAnalytique.RecupAna12345 = false;
        InfosAnalytique.AdapterGeneAna = false;
        InfosAnalytique.NbNivAna = premier.digitValue();
        InfosAnalytique.AnaParametre = true;
    } else if (premier == u'O') {
        // A dialog closed without OK, or none to show, gives no levels: the dossier keeps its own.
        AfficherParametresAnalytiques();
        if (!InfosAnalytique.AnaParametre)
            return;
    } else {
        return;
    }
    // Both the digit and the accepted dialog end here, so Parametre receives the same settings
    // that InfosAnalytique holds for the rest of the import.
    Parametre.FieldByName(QStringLiteral("PAR_NIV_ANA")).SetAsInteger(InfosAnalytique.NbNivAna);
    Parametre.FieldByName(QStringLiteral("PAR_ANA6")).SetAsBoolean(InfosAnalytique.RecupAna6);
    Parametre.FieldByName(QStringLiteral("PAR_ANA7")).SetAsBoolean(InfosAnalytique.RecupAna7);
    Parametre.FieldByName(QStringLiteral("PAR_ANA12345")).SetAsBoolean(InfosAnalytique.RecupAna12345);
}
