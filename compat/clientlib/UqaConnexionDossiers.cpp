// The connection's reads of dossiers, firms, parameters and collaborators: what the program
// asks, checked and shaped here, the answers coming from the library's members.
#include "UqaClient.h"

#include <stdexcept>

namespace {

// The library takes product codes on 8 bits and knows twelve products.
int ProduitValide(int CodeProduit)
{
    // Both bounds are valid codes: 1 and 12 pass, 0 and 13 throw. Callers wrap the argument itself
    // in this check, so a bad code throws before the library's member is entered.
    if (CodeProduit < 1 || CodeProduit > 12)
        throw std::out_of_range("Code produit incorrect !");
    return CodeProduit;
}

// Copies the identity fields only; the rest of the record keeps its defaults. Since each property
// is a read on the platform, the two flags spare callers the firm and the account number when they
// have no use for them.
TypeIDossier Identite(const Dossier& Source, bool AvecSociete, bool AvecCompte)
{
    TypeIDossier enreg;
    enreg.Code = Source.code();
    enreg.AdrId = static_cast<int>(Source.Entier(QStringLiteral("adrid")));
    enreg.CodePaie = Source.Texte(QStringLiteral("codePaie"));
    enreg.CodeCompta = Source.codeCompta();
    enreg.Nom = Source.Texte(QStringLiteral("nom"));
    // The record takes over ownership of the firm, which therefore outlives the dossier it was
    // read from.
    if (AvecSociete)
        enreg.SocieteDossier = Source.societe();
    if (AvecCompte)
        enreg.NumeroCompte = Source.Texte(QStringLiteral("numeroCompte"));
    return enreg;
}

// An absent list and an empty one both give an empty result, so callers cannot tell them apart.
// Only Code is filled in the records.
QList<TypeIDossier> Codes(const std::optional<QStringList>& Liste)
{
    QList<TypeIDossier> resultat;
    for (const QString& code : Liste.value_or(QStringList())) {
        TypeIDossier enreg;
        enreg.Code = code;
        resultat << enreg;
    }
    return resultat;
}

} // namespace

TypeIDossier TIConnexionBase::RecupererDossierParSIRET(const QString& CodeSiret)
{
    // The platform object is freed on return, once its fields are copied. An unknown SIRET gives a
    // default record, recognisable by its empty Code.
    const std::unique_ptr<Dossier> dossier = getDossierParSIRET(CodeSiret);
    return dossier ? Identite(*dossier, false, false) : TypeIDossier();
}

QList<TypeIDossier> TIConnexionBase::CodesDossiersAutorises()
{
    // Product 0 is passed directly because ProduitValide would reject it.
    return Codes(LireCodesDossiers(0, QString()));
}

QList<TypeIDossier> TIConnexionBase::CodesDossierAutorisesProduction(int CodeProduit, const QString& CodeSociete)
{
    return Codes(LireCodesDossiers(ProduitValide(CodeProduit), CodeSociete));
}

bool TIConnexionBase::CodeDossierAutorise(const QString& IAdrId)
{
    return isDossierAutorise(IAdrId);
}

// Common path of the dossier lists. It does not check the product code: callers either validate it
// first or pass 0 for a list that takes no product.
QList<TypeIDossier> TIConnexionBase::LireListe(TListeDossiersUqa Liste, int CodeProduit, const QString& CodeSociete,
                                               const QString& CodeCollab, int NiveauCollab)
{
    // The account number is read for the two portfolio lists only; in the records of the other
    // lists NumeroCompte stays empty.
    const bool portefeuille = Liste == TListeDossiersUqa::Portefeuille || Liste == TListeDossiersUqa::PortefeuilleCollaborateur;
    QList<TypeIDossier> resultat;
    // Each platform object is freed as soon as its fields are copied; the firm stays with the record.
    for (std::unique_ptr<Dossier>& dossier : LireDossiers(Liste, CodeProduit, CodeSociete, CodeCollab, NiveauCollab)) {
        // The pointer is used without a test, so LireDossiers must return no null entries.
        resultat << Identite(*dossier, true, portefeuille);
        dossier.reset();
    }
    return resultat;
}

QList<TypeIDossier> TIConnexionBase::DossiersAutorises()
{
    return LireListe(TListeDossiersUqa::Autorises, 0, QString(), QString(), 0);
}

QList<TypeIDossier> TIConnexionBase::DossiersAutorisesProduction(int CodeProduit, const QString& CodeSociete)
{
    return LireListe(TListeDossiersUqa::AutorisesProduction, ProduitValide(CodeProduit), CodeSociete, QString(), 0);
}

QList<TypeIDossier> TIConnexionBase::PortefeuilleProduction(int CodeProduit, const QString& CodeSociete)
{
    return LireListe(TListeDossiersUqa::Portefeuille, ProduitValide(CodeProduit), CodeSociete, QString(), 0);
}

QList<TypeIDossier> TIConnexionBase::PortefeuilleProductionCollaborateur(const QString& CodeSocieteGI,
                                                                         const QString& CodeCollab, int NiveauCollab)
{
    // No product takes part in this list: 0 fills its place, and the firm, collaborator and level
    // are handed on instead.
    return LireListe(TListeDossiersUqa::PortefeuilleCollaborateur, 0, CodeSocieteGI, CodeCollab, NiveauCollab);
}

void TIConnexionBase::RecupererListeDossierCollaborateurUqaClientSQL(int TypeCollaborateur, const QString& CodeCollaborateur,
                                                                     const QString& Cabinet, QStringList& ListeDossier,
                                                                     bool CompteComptable, QStringList* ListeCptCab)
{
    // TypeCollaborateur is used as the collaborator level. Results are appended to the lists
    // received, so a caller wanting only this portfolio must pass them empty.
    for (const TypeIDossier& dossier : PortefeuilleProductionCollaborateur(Cabinet, CodeCollaborateur, TypeCollaborateur)) {
        // Without CompteComptable the accounting code is preferred and the dossier code is the
        // fallback: Code "D1" with CodeCompta "C9" adds "C9", and with an empty CodeCompta adds
        // "D1". ListeCptCab is left untouched in this mode.
        if (!CompteComptable) {
            ListeDossier << (dossier.CodeCompta.isEmpty() ? dossier.Code : dossier.CodeCompta);
            continue;
        }
        ListeDossier << dossier.NumeroCompte;
        // Account "411" with firm "01" named "Nord" gives "41101-Nord". A dossier without a firm
        // adds nothing here although its account went into ListeDossier, so the two lists can
        // differ in length and must not be matched by index.
        if (ListeCptCab && dossier.SocieteDossier)
            *ListeCptCab << dossier.NumeroCompte + dossier.SocieteDossier->code() + QLatin1Char('-')
                                + dossier.SocieteDossier->nom();
    }
}

QString TIConnexionBase::RecupererVersionProduit(int CodeProduit)
{
    return getVersionProduit(ProduitValide(CodeProduit));
}

QString TIConnexionBase::RecupererParmetres(int CodeProduit, const QString& Entree)
{
    return getValeurParametre(ProduitValide(CodeProduit), Entree);
}

// The library's setter takes any integer: the code is handed over as given.
void TIConnexionBase::ModifierParametres(int CodeProduit, const QString& Entree, const QString& Valeur)
{
    setParametre(CodeProduit, Entree, Valeur);
}

QString TIConnexionBase::RecupererParamMemo(const QString& SectionParam, const QString& CleParam)
{
    return LireParamMemo(SectionParam, CleParam);
}

void TIConnexionBase::ModifierParamMemo(const QString& SectionParam, const QString& CleParam, const QString& MemoParam)
{
    setParamMemo(SectionParam, CleParam, MemoParam);
}

void TIConnexionBase::RecupererTerminologieCollaborateur(QStringList& ListeARemplir)
{
    // The assignment drops any earlier content. The first entry takes index 0, so the term for
    // level 1 sits at index 1 and the one for level 4 at index 4.
    ListeARemplir = {QStringLiteral("Aucune sélection")};
    // A level without a term still adds its empty string; skipping it would shift the following
    // levels away from their index.
    for (int niveau = 1; niveau <= 4; ++niveau)
        ListeARemplir << RecupererTerminologie(QStringLiteral("COLLAB_N%1").arg(niveau), false);
}

void TIConnexionBase::RecupererCollaborateursParSocGIEtNiveau(int NiveauCollab, const QString& SocieteGI,
                                                              QStringList& ListeARemplir)
{
    // A level of 0 or less leaves the list as it was. Other levels append to it, since this method
    // never clears it.
    if (NiveauCollab <= 0)
        return;
    for (const TCollaborateurUqa& collab : LireCollaborateursNiveau(NiveauCollab, SocieteGI))
        ListeARemplir << collab.Code + QLatin1Char('-') + collab.Nom + QLatin1Char('-') + collab.Prenom;
}

void TIConnexionBase::RecupererCabinetsRattacherCollaborateur(const QString& CodeCollab, QStringList& ListeARemplir)
{
    // The general entry is set before the test on the code, so the list holds at least this line
    // even for an empty collaborator code.
    ListeARemplir = {QStringLiteral("Tous les cabinets rattachés")};
    if (CodeCollab.isEmpty())
        return;
    for (const TZUBSociete& societe : LireSocietesAutoriseesCollab(CodeCollab))
        ListeARemplir << societe.Code + QLatin1Char('-') + societe.Nom;
}

void TIConnexionBase::RecupererListeSocieteAutorisesCollab(const QString& CodeCollab, QStringList& ListeCodeEtNomARemplir,
                                                           QStringList& ListeCodeARemplir)
{
    // Both lists are cleared before the test, so an empty collaborator code leaves them empty
    // rather than holding an earlier answer.
    ListeCodeEtNomARemplir.clear();
    ListeCodeARemplir.clear();
    if (CodeCollab.isEmpty())
        return;
    for (const TZUBSociete& societe : LireSocietesAutoriseesCollab(CodeCollab)) {
        // Both lists grow together, so an index chosen in the "01-Nord" list finds its bare code
        // "01" at the same index in the other.
        ListeCodeEtNomARemplir << societe.Code + QLatin1Char('-') + societe.Nom;
        ListeCodeARemplir << societe.Code;
    }
}

// Option -1: the dossier's home page on the portal.
QString TIConnexionBase::RecupererURLWebvane(const QString& AdrCode)
{
    return getUrlWebvane(-1, AdrCode, true);
}

// ---- the library without these members
std::unique_ptr<Dossier> TIConnexionBase::getDossierParSIRET(const QString&)
{
    // RecupererDossierParSIRET turns this null into a record with an empty Code.
    return nullptr;
}

std::optional<QStringList> TIConnexionBase::LireCodesDossiers(int, const QString&)
{
    // Codes turns this absent list into an empty one.
    return std::nullopt;
}

bool TIConnexionBase::isDossierAutorise(const QString&)
{
    return false;
}

std::vector<std::unique_ptr<Dossier>> TIConnexionBase::LireDossiers(TListeDossiersUqa, int, const QString&, const QString&, int)
{
    return {};
}

QString TIConnexionBase::getVersionProduit(int)
{
    return QString();
}

QString TIConnexionBase::getValeurParametre(int, const QString&)
{
    return QString();
}

// The value is dropped, and getValeurParametre above answers an empty string whatever was written.
void TIConnexionBase::setParametre(int, const QString&, const QString&) {}

QString TIConnexionBase::LireParamMemo(const QString&, const QString&)
{
    return QString();
}

void TIConnexionBase::setParamMemo(const QString&, const QString&, const QString&) {}

QString TIConnexionBase::RecupererTerminologie(const QString&, bool)
{
    // With this answer the terminology list still has five entries: its fixed label and four empty
    // strings.
    return QString();
}

QList<TCollaborateurUqa> TIConnexionBase::LireCollaborateursNiveau(int, const QString&)
{
    return {};
}

QList<TZUBSociete> TIConnexionBase::LireSocietesAutoriseesCollab(const QString&)
{
    // The list of attached firms is then reduced to its general entry, and the two lists of
    // authorised firms stay empty.
    return {};
}

QString TIConnexionBase::getUrlWebvane(int, const QString&, bool)
{
    return QString();
}

std::unique_ptr<Dossier> TIConnexionBase::RecupererDossierProduction(const QString& CodeDossierProd, int CodeProduit)
{
    // The caller owns the dossier returned and must test it for null.
    return getDossierProduction(CodeDossierProd, ProduitValide(CodeProduit));
}

int TIConnexionBase::RecupererListeSocietesProduction(int CodeProduit)
{
    return LireListeSocietesProduction(ProduitValide(CodeProduit));
}

void TIConnexionBase::RecupererSocieteProduction(int Position, TZUBSociete& Enreg)
{
    const std::unique_ptr<Societe> societe = LireSocieteProduction(Position);
    // When there is no firm at this position Enreg is not modified. A caller reusing one record
    // across positions would keep the previous firm's values.
    if (!societe)
        return;
    // Property names must be spelled as the platform spells them, which does not always follow the
    // record's fields: Siret is read from "SIRET".
    const auto t = [&societe](const char* Propriete) { return societe->Texte(QLatin1String(Propriete)); };
    Enreg.Code = t("code");
    Enreg.CodeTitre = t("codeTitre");
    Enreg.Nom = t("nom");
    Enreg.Adresse1 = t("adresse1");
    Enreg.Adresse2 = t("adresse2");
    Enreg.Adresse3 = t("adresse3");
    Enreg.CodePostal = t("codePostal");
    Enreg.Ville = t("ville");
    Enreg.Responsable = t("responsable");
    Enreg.Telephone1 = t("telephone1");
    Enreg.Telephone2 = t("telephone2");
    Enreg.Fax = t("fax");
    Enreg.Email = t("email");
    Enreg.Web = t("web");
    Enreg.Memo = t("memo");
    Enreg.CodeNAF = t("codeNAF");
    Enreg.CodeJuridique = t("codeJuridique");
    Enreg.Siret = t("SIRET");
    Enreg.NUMRC = t("NUMRC");
    Enreg.NumeroTVA = t("NumeroTVA");
}

void TIConnexionBase::AjouterVersionProduit(int CodeProduit, const QString& Version)
{
    // Unlike ModifierParametres, this write checks the product code and throws before anything is
    // stored.
    setVersionProduit(ProduitValide(CodeProduit), Version);
}

std::unique_ptr<Dossier> TIConnexionBase::getDossierProduction(const QString&, int)
{
    return nullptr;
}

int TIConnexionBase::LireListeSocietesProduction(int)
{
    return 0;
}

std::unique_ptr<Societe> TIConnexionBase::LireSocieteProduction(int)
{
    // A null firm makes RecupererSocieteProduction leave its record unchanged.
    return nullptr;
}

void TIConnexionBase::setVersionProduit(int, const QString&) {}
