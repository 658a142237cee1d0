#include "U_LiaisonDossier.h"

namespace {

TypeBanque ConvertirBanque(const Banque& B)
{
    TypeBanque banque;
    banque.Libelle = B.Texte(QStringLiteral("libelle"));
    banque.Domiciliation = B.Texte(QStringLiteral("domiciliation"));
    banque.RIB = B.Texte(QStringLiteral("RIB"));
    banque.IBAN = B.Texte(QStringLiteral("IBAN"));
    banque.BIC = B.Texte(QStringLiteral("BIC"));
    banque.Ville = B.Texte(QStringLiteral("ville"));
    banque.IsDefaut = B.isDefaut();
    banque.IsBanqueClient = B.isBanqueClient();
    banque.Adresse1 = B.Texte(QStringLiteral("adresse1"));
    banque.Adresse2 = B.Texte(QStringLiteral("adresse2"));
    banque.Adresse3 = B.Texte(QStringLiteral("adresse3"));
    banque.CodePostal = B.Texte(QStringLiteral("codePostal"));
    banque.RelTypeLibelle = B.Texte(QStringLiteral("RelTypeLibelle"));
    banque.RelTypeCode = B.Texte(QStringLiteral("RelTypeCode"));
    banque.RUM = B.Texte(QStringLiteral("RUM"));
    banque.DDateRum = B.Texte(QStringLiteral("dDateRum"));
    banque.DDateFrst = B.Texte(QStringLiteral("dDateFrst"));
    banque.Pays = B.Texte(QStringLiteral("pays"));
    banque.RelationId = B.relationId();
    return banque;
}

void ConvertirTextes(const Dossier& D, TypeIDossier& R)
{
    const auto t = [&D](const char* Propriete) { return D.Texte(QLatin1String(Propriete)); };
    R.Code = t("code");
    R.CodePaie = t("codePaie");
    R.CodeCompta = t("codeCompta");
    R.LibTitre = t("libTitre");
    R.Nom = t("nom");
    R.Prenom = t("prenom");
    R.Adresse1 = t("adresse1");
    R.Adresse2 = t("adresse2");
    R.Adresse3 = t("adresse3");
    R.Ville = t("ville");
    R.CodePostal = t("codePostal");
    R.CodeA2Pays = t("codeA2Pays");
    R.Telephone1 = t("telephone1");
    R.Telephone2 = t("telephone2");
    R.Fax = t("fax");
    R.Email = t("email");
    R.LibActivite = t("libActivite");
    R.CodeNAF = t("codeNAF");
    R.SIRET = t("SIRET");
    R.NumeroTVA = t("numeroTVA");
    R.NumeroCompte = t("numeroCompte");
    R.CodeReglement = t("codeReglement");
    R.DateSortie = t("dateSortie");
    R.RegimeImposition = t("regimeImposition");
    R.RegimeFiscal = t("regimeFiscal");
    R.TypeRegimeFiscal = t("typeRegimeFiscal");
    R.FRP = t("FRP");
    R.CodeCDI = t("codeCDI");
    R.INSP = t("INSP");
    R.TypeIntegrationFiscale = t("typeIntegrationFiscale");
    R.NumeroAdherentOGA = t("numeroAdherentOGA");
    R.AnneeOGA = t("anneeOGA");
    R.DateOGA = t("dateOGA");
    R.RegimeTva = t("regimeTva");
    R.CodeINSEE = t("codeINSEE");
    R.Tenue = t("tenue");
    R.DepenseRecette = t("depenseRecette");
    R.IntegrationFiscale = t("integrationFiscale");
    R.JurCodeInsee = t("jurCodeInsee");
    R.NumTvaIntraAssujettiUnique = t("numTvaIntraAssujettiUnique");
    R.RegimeTvaIntraAssujettiUnique = t("regimeTvaAssujettiUnique");
}

} // namespace

TypeIDossier TLiaisonDossier::ConvertirIZUBDossierEnTypeIDossier(const Dossier& IDossier)
{
    TypeIDossier r;
    ConvertirTextes(IDossier, r);
    r.AdrId = static_cast<int>(IDossier.Entier(QStringLiteral("adrid")));
    r.Morale = IDossier.Booleen(QStringLiteral("morale"));
    r.SSF = IDossier.Booleen(QStringLiteral("SSF"));
    r.SortieAssujettiUnique = IDossier.Booleen(QStringLiteral("sortieAssujettiUnique"));
    r.ArretActivite = static_cast<int>(IDossier.Entier(QStringLiteral("arretActivite")));
    r.TypeAssujettiUnique = static_cast<int>(IDossier.Entier(QStringLiteral("typeAssujettiUnique")));
    r.NombrePart = IDossier.nombrePart();
    r.SocieteDossier = IDossier.societe();
    r.ExerciceCourant = IDossier.exerciceCourant();
    r.SocieteMere = IDossier.DossierLie(QStringLiteral("societeMere"));
    r.SIE = IDossier.DossierLie(QStringLiteral("SIE"));
    r.Conseil = IDossier.DossierLie(QStringLiteral("Conseil"));
    r.OGA = IDossier.DossierLie(QStringLiteral("OGA"));
    r.DossierAssujettiUnique = IDossier.DossierLie(QStringLiteral("dossierAssujettiUnique"));
    const int nbBanques = IDossier.nbBanques();
    for (int i = 0; i < nbBanques; ++i)
        r.Banques << ConvertirBanque(*IDossier.banque(i));
    return r;
}

void TLiaisonDossier::LibererTypeIDossier(TypeIDossier& RecordDossier)
{
    RecordDossier.SocieteDossier.reset();
    RecordDossier.ExerciceCourant.reset();
    RecordDossier.SocieteMere.reset();
    RecordDossier.SIE.reset();
    RecordDossier.Conseil.reset();
    RecordDossier.OGA.reset();
    RecordDossier.DossierAssujettiUnique.reset();
}
