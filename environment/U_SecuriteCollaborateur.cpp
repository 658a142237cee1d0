/*
 * Decides whether a collaborator's password is right and which functions he may use, and copies a
 * platform collaborator into the commons. Rights questions pass through FonctionAutoriseeCabinet,
 * which hands them to the client-access rules or to the security held for the dossier. Both rest
 * on default security rows, searched for the firm first and then for "*". A platform log-in is the
 * path that writes: once accepted, it updates the collaborator and his default security, then
 * renews the control row if something changed.
 */
#include "U_SecuriteCollaborateur.h"

#include "D_BDDCommun.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_Cryptage.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBParametre.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"
#include "UqaClient.h"

#include <QSet>

namespace {


// For ADMIN the stored text must start with "$" and hold at least one more character; "$" alone is
// refused before any decryption. The typed password is trimmed and both sides are lower-cased, so
// " Abc " matches a stored text that decrypts to "abc".
bool CompareMotDePasse(const QString& ColCode, const QString& Stocke, const QString& MotDePasse)
{
    if (ColCode == QStringLiteral("ADMIN") && (Stocke.size() < 2 || !Stocke.startsWith(u'$'))) return false;
    return Trim(MotDePasse).toLower() == DecrypterMotDePasse(Trim(Stocke), CleCryptageMotDePasse).toLower();
}

// The security of the collaborator in the dossier of the firm: the dossier's row, else the firm's
// default, else the "*" default; empty when none.
QString SecuriteDossier(const QString& ColCode, const QString& CabCode, const QString& DosCode)
{
    // The first search that succeeds leaves the table on its row, and the later ones are not run,
    // so the field read below belongs to the most specific match. For dossier D1 of firm C1 the
    // keys tried are C1 with D1, C1 without dossier, then "*" without dossier.
    TMemDataSet& securites = DataModuleBDDCommun().kbmMemTableDOSSIER_COLLABORATEUR_SECURITE;
    const bool trouvee = (!DosCode.isEmpty() && securites.FindKey({Variant(ColCode), Variant(CabCode), Variant(DosCode)}))
                         || ChercherSecuriteDefaut(securites, ColCode, CabCode)
                         || ChercherSecuriteDefaut(securites, ColCode, QStringLiteral("*"));
    return trouvee ? securites.FieldByName(QStringLiteral("SECU_CODE")).AsString() : QString();
}

// Raises EGestion when the collaborator has no security at all, instead of answering false: that
// is a set-up error, not a refusal.
bool AccordSecuriteDossier(const QString& ColCode, const QString& FoncCode, const QString& DosCode,
                           const QString& CabCode)
{
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    QString securite = SecuriteDossier(ColCode, CabCode, DosCode);
    if (securite.isEmpty())
        throw EGestion(QStringLiteral("Erreur: collaborateur \"%1\" ne comporte pas de sécurité par défaut !").arg(ColCode));
    // A row for this firm, dossier and security puts another security in its place. This comes
    // before the tests on ADMI and RIEN, so the replacement can itself grant or refuse everything;
    // it is applied once and not looked up again.
    if (!DosCode.isEmpty()
        && commun.KbmMemTableDOSSIER_SECU_EVOLUTION.FindKey({Variant(CabCode), Variant(DosCode), Variant(securite)}))
        securite = commun.KbmMemTableDOSSIER_SECU_EVOLUTION.FieldByName(QStringLiteral("DSE_SECU_EVO")).AsString();
    if (securite == QStringLiteral("ADMI")) return true;
    if (securite == QStringLiteral("RIEN")) return false;
    return commun.kbmMemTableSECURITE_FONCTION.FindKey({Variant(securite), Variant(FoncCode)});
}

bool AccordAccesClient(const QString& ColCode, const QString& FoncCode, const QString& DosCode, const QString& CabCode)
{
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    // Besides refusing a function that is not listed, this search positions the table on the row
    // whose FONC_ACCESCLIENT is read further down.
    if (!commun.TableINST_FONCTION.FindKey({Variant(FoncCode)})) return false;
    const bool collaborateurWeb = commun.AccesCollabBizvaneWeb();
    const bool accesCollab = ZUBParametre::Existe(QStringLiteral("/ACCES_COLLAB_BVW"));
    // For a web collaborator, the functions of FonctionORI are settled here without reading
    // FONC_ACCESCLIENT: granted outright with /ACCES_COLLAB_BVW, else by his security in the
    // dossier. RCRQ is left out and goes through the ordinary rules below.
    if (collaborateurWeb && FonctionORI(FoncCode) && FoncCode != QStringLiteral("RCRQ"))
        return accesCollab || AccordSecuriteDossier(ColCode, FoncCode, DosCode, CabCode);
    if (!commun.TableINST_FONCTION.FieldByName(QStringLiteral("FONC_ACCESCLIENT")).AsBoolean()) return false;
    // With /UUID= on the parameter line, TRST and TSVG are refused even when their row allows
    // client access. The test must stay ahead of the grants below.
    if (ZUBParametre::Existe(QStringLiteral("/UUID=")) && (FoncCode == QStringLiteral("TRST") || FoncCode == QStringLiteral("TSVG")))
        return false;
    // The client flag alone is not enough for a web collaborator without /ACCES_COLLAB_BVW: his
    // own security must grant the function too.
    if (collaborateurWeb && !accesCollab) return AccordSecuriteDossier(ColCode, FoncCode, DosCode, CabCode);
    return true;
}

// The security to give a mirrored collaborator: his accounting security, else his only platform
// security; "ADMIN" is stored as "ADMI", and an unknown security of a new collaborator as "RIEN".
QString SecuriteMiroir(const TCollaborateurUqa& Collab, bool Nouveau)
{
    QString securite = Collab.CodeSecuCompta;
    // With several platform securities and no accounting one there is no way to choose, so the
    // code stays empty and no security is written.
    if (securite.isEmpty() && Collab.getNbsecuriteUqa() == 1) securite = Collab.getSecurite(0).Code;
    if (securite == QStringLiteral("ADMIN")) securite = QStringLiteral("ADMI");
    const auto existe = [](const QString& Code) {
        return ZUBBdd::ExisteValeur(AliasBDDCommun, QStringLiteral("SECURITE"), QStringLiteral("SECU_CODE"), Code);
    };
    // An unknown code becomes RIEN for a new collaborator, while for an existing one the result is
    // empty and his present security is left alone. RIEN is itself looked up below, so a SECURITE
    // table without it also gives an empty result.
    if (Nouveau && !securite.isEmpty() && !existe(securite)) securite = QStringLiteral("RIEN");
    return securite.isEmpty() || !existe(securite) ? QString() : securite;
}

} // namespace

// Tries the empty dossier code, then NULL. On success the table stays on the row found, which
// callers go on to read or edit.
bool ChercherSecuriteDefaut(TMemDataSet& Securites, const QString& ColCode, const QString& CabCode)
{
    return Securites.FindKey({Variant(ColCode), Variant(CabCode), Variant(QString())})
           || Securites.FindKey({Variant(ColCode), Variant(CabCode), Variant()});
}

bool ControlerMotDePasseCollaborateur(const QString& ColCode, const QString& MotDePasse)
{
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    TZUBTable& collaborateurs = commun.TableCOLLABORATEUR;
    if (collaborateurs.Active()) {
        // A code that is not found passes only when the commons hold no collaborator at all; as
        // soon as one exists, it is refused. The SQL path below, used while the table is not open,
        // keeps the same rule.
        if (!collaborateurs.FindKey({Variant(ColCode)})) return commun.NbCollaborateurs() == 0;
        return CompareMotDePasse(ColCode, collaborateurs.FieldByName(QStringLiteral("COL_MDP")).AsString(), MotDePasse);
    }
    const auto requete = ZUBBdd::CreerRequete(
        AliasBDDCommun,
        QStringLiteral("SELECT COL_MDP FROM COLLABORATEUR WHERE (COL_CODE = %1)").arg(ZUBValSQLJet::Texte(ColCode)), true);
    requete->First();
    if (requete->Eof()) return ZUBBdd::CompterNbEnregTable(AliasBDDCommun, QStringLiteral("COLLABORATEUR")) == 0;
    return CompareMotDePasse(ColCode, requete->FieldByName(QStringLiteral("COL_MDP")).AsString(), MotDePasse);
}

// A platform that cannot be reached raises EConnexionUqa, whereas a refused log-in returns false,
// so the caller can tell the two apart.
bool AuthentifierCollaborateurUqa(const QString& ColCode, const QString& MotDePasse, const QString& CabCode)
{
    std::unique_ptr<TIConnexion> connexion;
    try {
        connexion = InstancierDialogueUqaClient<TIConnexion>();
    } catch (const std::exception& e) {
        throw EConnexionUqa(QString::fromUtf8(e.what()));
    }
    if (!connexion) throw EConnexionUqa(QStringLiteral("Erreur de connexion"));
    if (!connexion->MySqlAccessible()) throw EConnexionUqa(QStringLiteral("Impossible de se connecter à MySql"));
    const TParametrageCommun& parametrage = ParametrageCommun();
    const bool connecte =
        connexion->Connecter(ColCode, MotDePasse, parametrage.UqaClientSQLServeur, parametrage.UqaClientSQLBase);
    // The mirror runs only after an accepted log-in, since it stores the password just typed. An
    // error raised by it reaches the caller although the platform said yes.
    if (connecte) {
        const std::unique_ptr<TCollaborateurUqa> collab = connexion->GetCollab();
        if (collab) MettreAJourCollaborateurUqa(*collab, MotDePasse, CabCode);
    }
    return connecte;
}

void MettreAJourCollaborateurUqa(const TCollaborateurUqa& Collab, const QString& MotDePasse, const QString& CabCode)
{
    if (DataModuleBDDCommun().ModeAccesClient())
        throw EGestion(
            QStringLiteral("Erreur: en mode accès client final, la mise à jour d'un collaborateur n'est pas autorisée !"));
    const QString code = Collab.Code;
    // TrimRight drops the joining blank when the first name is empty: "A" and "" give "A", not "A
    // ". The label is cut at 100 characters.
    const QString libelle = TrimRight((Trim(Collab.Nom) + u' ' + Trim(Collab.Prenom))).left(100);
    const QString motCrypte = CrypterMotDePasse(MotDePasse, CleCryptageMotDePasse, code == QStringLiteral("ADMIN"));
    bool modifie = false;

    const auto ligne = ZUBBdd::CreerRequete(
        AliasBDDCommun,
        QStringLiteral("SELECT COL_MDP, COL_LIB FROM COLLABORATEUR WHERE COL_CODE = %1 ").arg(ZUBValSQLJet::Texte(code)),
        true);
    ligne->First();
    const bool nouveau = ligne->Eof();
    if (!nouveau) {
        // Compared with case, unlike CompareMotDePasse: "Abc" typed against a stored "abc" counts
        // as a change and rewrites the row. When password and label are both the same, nothing is
        // written.
        const bool memeMotDePasse =
            DecrypterMotDePasse(ligne->FieldByName(QStringLiteral("COL_MDP")).AsString(), CleCryptageMotDePasse) == MotDePasse;
        if (!memeMotDePasse || ligne->FieldByName(QStringLiteral("COL_LIB")).AsString() != libelle) {
            ZUBBdd::ExecuterSQL(AliasBDDCommun, QStringLiteral("UPDATE COLLABORATEUR SET COL_LIB = %1, COL_MDP = %2 WHERE COL_CODE = %3")
                                               .arg(ZUBValSQLJet::Texte(libelle), ZUBValSQLJet::Texte(motCrypte),
                                                    ZUBValSQLJet::Texte(code)));
            modifie = true;
        }
    }

    const QString securite = SecuriteMiroir(Collab, nouveau);
    // Without a security to give, this whole step is skipped, and a new collaborator is not
    // inserted.
    if (!securite.isEmpty()) {
        const auto table = ZUBBdd::CreerTable(AliasBDDCommun, QStringLiteral("DOSSIER_COLLABORATEUR_SECURITE"),
                                              QStringLiteral("COL_CAB_DOS"), true, mcComplet);
        const bool trouvee = ChercherSecuriteDefaut(*table, code, QStringLiteral("*"))
                             || ChercherSecuriteDefaut(*table, code, CabCode);
        if (!trouvee) {
            if (nouveau) {
                // This code is kept for the pseudo-collaborator of client accesses, so a platform
                // collaborator bearing it is refused before any row is inserted.
                if (code == QStringLiteral("#ACCES_CLI")) throw EGestion(QStringLiteral("Code collaborateur non autorisé !"));
                ZUBBdd::ExecuterSQL(AliasBDDCommun, QStringLiteral("INSERT INTO COLLABORATEUR(COL_CODE, COL_LIB, COL_MDP) VALUES(%1, %2, %3)")
                                                   .arg(ZUBValSQLJet::Texte(code), ZUBValSQLJet::Texte(libelle),
                                                        ZUBValSQLJet::Texte(motCrypte)));
            }
            ZUBBdd::AjouterEnreg(*table);
            table->FieldByName(QStringLiteral("COL_CODE")).SetAsString(code);
            // The empty dossier code is what makes this row a default security, the kind
            // ChercherSecuriteDefaut finds.
            table->FieldByName(QStringLiteral("DOS_CODE")).SetAsString(QString());
            table->FieldByName(QStringLiteral("CAB_CODE")).SetAsString(CabCode);
            table->FieldByName(QStringLiteral("SECU_CODE")).SetAsString(securite);
            ZUBBdd::ValiderEnreg(*table);
            modifie = true;
        } else if (table->FieldByName(QStringLiteral("SECU_CODE")).AsString() != securite) {
            ZUBBdd::EditerEnreg(*table);
            table->FieldByName(QStringLiteral("CAB_CODE")).SetAsString(CabCode);
            table->FieldByName(QStringLiteral("SECU_CODE")).SetAsString(securite);
            ZUBBdd::ValiderEnreg(*table);
            modifie = true;
        }
    }
    // The control row is renewed only after a real change; a log-in that alters nothing leaves
    // CONTROLESECU as it was.
    if (modifie) MarquerControleSecurite(AliasBDDCommun);
}

QString SecuriteCollaborateur(const QString& CabCode, const QString& ColCode)
{
    // A single blank stands for the open firm; an empty firm code is not replaced and is searched
    // as it is.
    const QString cabinet = CabCode == QStringLiteral(" ") ? CodeCabinet() : CabCode;
    const QString collaborateur = ColCode.isEmpty() ? CodeCollaborateur() : ColCode;
    TMemDataSet& securites = DataModuleBDDCommun().kbmMemTableDOSSIER_COLLABORATEUR_SECURITE;
    if (securites.Active()) {
        // The firm's own default wins over the "*" one. Once the memory table is loaded its answer
        // is final: no match gives an empty text, without a second try in SQL.
        if (ChercherSecuriteDefaut(securites, collaborateur, cabinet)
            || ChercherSecuriteDefaut(securites, collaborateur, QStringLiteral("*")))
            return securites.FieldByName(QStringLiteral("SECU_CODE")).AsString();
        return QString();
    }
    const auto requete = ZUBBdd::CreerRequete(
        AliasBDDCommun,
        QStringLiteral("SELECT SECU_CODE, COL_CODE, DOS_CODE FROM DOSSIER_COLLABORATEUR_SECURITE WHERE ((CAB_CODE = %1) "
                       "OR (CAB_CODE = \"*\")) AND (COL_CODE = %2) AND ((DOS_CODE = \"\") OR (DOS_CODE = NULL))")
            .arg(ZUBValSQLJet::Texte(cabinet), ZUBValSQLJet::Texte(collaborateur)),
        true);
    requete->First();
    return requete->Eof() ? QString() : requete->FieldByName(QStringLiteral("SECU_CODE")).AsString();
}

bool FonctionAutorisee(const QString& ColCode, const QString& FoncCode, const QString& DosCode)
{
    return FonctionAutoriseeCabinet(ColCode, FoncCode, DosCode, CodeCabinet());
}

// The order of the tests matters. An unknown function is refused first, even to a holder of ADMI.
// Client access is settled next, so the grant for an empty collaborator code, or for commons
// without collaborators, does not apply to a client.
bool FonctionAutoriseeCabinet(const QString& ColCode, const QString& FoncCode, const QString& DosCode,
                              const QString& CabCode)
{
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    if (!commun.kbmMemTableFONCTION.Active() || !commun.kbmMemTableFONCTION.FindKey({Variant(FoncCode)})) return false;
    if (commun.ModeAccesClient()) return AccordAccesClient(ColCode, FoncCode, DosCode, CabCode);
    if (ColCode.isEmpty() || commun.NbCollaborateurs() == 0) return true;
    return AccordSecuriteDossier(ColCode, FoncCode, DosCode, CabCode);
}

QString MotDePasseCollaborateur()
{
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    if (commun.ModeAccesClient()) return commun.MDPAccesClient();
    return ZUBBdd::RecupererValeurChampStr(AliasBDDCommun, QStringLiteral("COLLABORATEUR"), QStringLiteral("COL_CODE"),
                                           CodeCollaborateur(), QStringLiteral("COL_MDP"));
}

QString LibelleFonction(const QString& FoncCode)
{
    if (FoncCode.isEmpty()) return QString();
    return ZUBBdd::RecupererValeurChampStr(AliasBDDCommun, QStringLiteral("FONCTION"), QStringLiteral("FONC_CODE"), FoncCode,
                                           QStringLiteral("FONC_LIB"));
}

// Deleting before inserting leaves a single row, whatever the table held before.
void MarquerControleSecurite(const QString& NomBase)
{
    ZUBBdd::ExecuterSQL(NomBase, QStringLiteral("DELETE * FROM CONTROLESECU"));
    ZUBBdd::ExecuterSQL(NomBase, QStringLiteral("INSERT INTO CONTROLESECU (SOMME) VALUES (%1) ")
                                     .arg(ZUBValSQLJet::Texte(QString::fromLatin1(TexteControleSecurite))));
}

bool FonctionORI(const QString& FoncCode)
{
    // Built once, at the first call, then shared by later ones. The match is exact, case included.
    // RCRQ belongs to the set although AccordAccesClient sets it apart, so removing it here would
    // change the answer given to other callers.
    static const QSet<QString> codes = [] {
        QSet<QString> ensemble;
        for (const char* code :
             {"CXLS", "RCRQ", "RABO", "ISAI", "RFAR", "RSDF", "RCHP", "RCCA", "RCAP", "RCHM", "CRBQ", "RAGI", "RVMP",
              "RCOMPTAVMP", "RICC", "REMP", "RCTC", "RCBC", "RCRB", "RLOF", "RDA2", "RFAE", "RSDC", "RCDO", "RPRP",
              "RPAR", "RPCA", "RAMA", "RSTK", "RGCP", "RRAP", "RRTT", "RRDA", "RPMR", "RCCS", "RTVA", "RCSS", "RPEC",
              "RFCP", "RTEC", "RTVT", "RFRF", "RTXA", "RTXF", "RTSA", "RTXP", "RTAP", "RGIS", "RDPI", "RTVV", "RTIC",
              "RKSO", "RAFR", "RSUB"})
            ensemble.insert(QString::fromLatin1(code));
        return ensemble;
    }();
    return codes.contains(FoncCode);
}
