/*
 * Copies platform objects, read through named properties, into plain records.
 * ConvertirIZUBDossierEnTypeIDossier fills a record from the dossier it is given: texts, then
 * numbers and flags, then linked objects and banks; LibererTypeIDossier later lets go of the
 * linked ones. The remaining methods question FIDossier, which must be set before they are called.
 * Absence is told differently from one to another: a special identifier, a record left as it was,
 * a default record or a null pointer.
 */
#include "U_LiaisonDossier.h"

#include "U_ZUBLog.h"

namespace {

// Properties are named by strings, which the compiler cannot check: a misspelled name shows up
// only at run time. The two flags and the relation identifier have accessors of their own.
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

// Everything here is stored as the platform gives it, dates included: nothing is parsed, trimmed
// or checked, so a reader of the record has to handle empty and malformed texts.
void ConvertirTextes(const Dossier& D, TypeIDossier& R)
{
    const auto t = [&D](const char* Propriete) { return D.Texte(QLatin1String(Propriete)); };
    R.Code = t("code");
    R.CodePaie = t("codePaie");
    R.CodeCompta = t("codeCompta");
    R.CodeGesCom = t("codeGesCom");
    R.CodeTitre = t("codeTitre");
    R.LibTitre = t("libTitre");
    R.Nom = t("nom");
    R.Prenom = t("prenom");
    R.NomPhonique = t("nomPhonique");
    R.CodeGenre = t("codeGenre");
    R.LibGenre = t("libGenre");
    R.Adresse1 = t("adresse1");
    R.Adresse2 = t("adresse2");
    R.Adresse3 = t("adresse3");
    R.Ville = t("ville");
    R.CodePostal = t("codePostal");
    R.CodePays = t("codePays");
    R.CodeA2Pays = t("codeA2Pays");
    R.LibPays = t("libPays");
    R.CodeRegion = t("codeRegion");
    R.LibRegion = t("libRegion");
    R.Telephone1 = t("telephone1");
    R.Telephone2 = t("telephone2");
    R.Fax = t("fax");
    R.Email = t("email");
    R.Web = t("web");
    R.Memo1 = t("memo1");
    R.Memo2 = t("memo2");
    R.Memo3 = t("memo3");
    R.CodeActivite = t("codeActivite");
    R.LibActivite = t("libActivite");
    R.CodeNAF = t("codeNAF");
    R.CodeJuridique = t("codeJuridique");
    R.SIRET = t("SIRET");
    R.NUMRC = t("NUMRC");
    R.NumeroTVA = t("numeroTVA");
    R.NumeroCompte = t("numeroCompte");
    R.CodeTarif = t("codeTarif");
    R.CodeTVAClient = t("codeTVAClient");
    // This day and the next one stay texts, whereas ConvertirValeurs reads the other payment terms
    // as integers and flags.
    R.JourFindemois = t("jourFindemois");
    R.JourFacturationAuto = t("jourFacturationAuto");
    R.CodeReglement = t("codeReglement");
    R.Collectif = t("collectif");
    R.DateEntree = t("dateEntree");
    R.DateSortie = t("dateSortie");
    R.MotifSortie = t("motifSortie");
    R.CodeVentilation = t("codeVentilation");
    R.CodeGroupe = t("codeGroupe");
    R.CodeTitreFact = t("codeTitreFact");
    R.NomFact = t("nomFact");
    R.Adresse1Fact = t("adresse1Fact");
    R.Adresse2Fact = t("adresse2Fact");
    R.Adresse3Fact = t("adresse3Fact");
    R.VilleFact = t("villeFact");
    R.CodePostalFact = t("codePostalFact");
    R.CodePaysFact = t("codePaysFact");
    R.CodeA2PaysFact = t("codeA2PaysFact");
    R.LibPaysFact = t("libPaysFact");
    R.NumeroTVAFact = t("numeroTVAFact");
    R.CollaborateurCreat = t("collaborateurCreat");
    R.CollaborateurModif = t("collaborateurModif");
    R.DateCreat = t("dateCreat");
    R.DateModif = t("dateModif");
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
    R.NumeroAgrementOGA = t("numeroAgrementOGA");
    R.RegimeTva = t("regimeTva");
    R.Qualite = t("qualite");
    R.DateHeureModif = t("dateHeureModif");
    R.Profession = t("profession");
    R.CodeINSEE = t("codeINSEE");
    R.NomMarital = t("nomMarital");
    R.DepartementNaissance = t("departementNaissance");
    R.CommuneNaissance = t("communeNaissance");
    R.CodeINSEENaissance = t("codeINSEENaissance");
    R.DateNaissance = t("dateNaissance");
    R.CodePaysNaissance = t("codePaysNaissance");
    R.CodeA2PaysNaissance = t("codeA2PaysNaissance");
    R.LibPaysNaissance = t("libPaysNaissance");
    R.Tenue = t("tenue");
    R.DepenseRecette = t("depenseRecette");
    R.IntegrationFiscale = t("integrationFiscale");
    R.JurCodeInsee = t("jurCodeInsee");
    R.NumTvaIntraAssujettiUnique = t("numTvaIntraAssujettiUnique");
    R.RegimeTvaIntraAssujettiUnique = t("regimeTvaAssujettiUnique");
}

void ConvertirValeurs(const Dossier& D, TypeIDossier& R)
{
    const auto b = [&D](const char* Propriete) { return D.Booleen(QLatin1String(Propriete)); };
    // The platform's integer is narrowed to int, so a property read this way must fit in that
    // range.
    const auto e = [&D](const char* Propriete) { return static_cast<int>(D.Entier(QLatin1String(Propriete))); };
    R.AdrId = e("adrid");
    R.Morale = b("morale");
    R.PeriodeReglement = e("periodeReglement");
    R.DelaiReglement = e("delaiReglement");
    R.ReglementFindemois = b("reglementFindemois");
    R.NombreEcheanceReglement = e("nombreEcheanceReglement");
    R.ReglementDecadaire = b("reglementDecadaire");
    R.SSF = b("SSF");
    // Read through its own accessor, so it does not pass through the int cast used for the other
    // numbers.
    R.NombrePart = D.nombrePart();
    R.ArretActivite = e("arretActivite");
    R.SortieAssujettiUnique = b("sortieAssujettiUnique");
    R.TypeAssujettiUnique = e("typeAssujettiUnique");
}

// R comes in by value and is returned filled, so fields that are not set here keep what the caller
// had in them. If a read throws, the caller's own record is still unchanged, because the
// assignment has not taken place.
TypeCorrespondant ConvertirCorrespondant(const Correpondant& C, TypeCorrespondant R)
{
    const auto t = [&C](const char* Propriete) { return C.Texte(QLatin1String(Propriete)); };
    R.Id = t("id");
    R.Code = t("code");
    R.CodeTitre = t("codeTitre");
    R.Nom = t("nom");
    R.Prenom = t("prenom");
    R.Tel1 = t("tel1");
    R.Tel2 = t("tel2");
    R.Gsm = t("gsm");
    R.Fax = t("fax");
    R.Email = t("email");
    R.Adresse1 = t("adresse1");
    R.Adresse2 = t("adresse2");
    R.Adresse3 = t("adresse3");
    R.CodePostal = t("codePostal");
    R.Ville = t("ville");
    R.CodePays = t("codePays");
    R.Memo = t("memo");
    R.DateNaissance = t("dateNaissance");
    R.DepartementNaissance = t("departementNaissance");
    R.VilleNaissance = t("villeNaissance");
    R.CodeInseeNaissance = t("codeInseeNaissance");
    R.CodePaysNaissance = t("codePaysNaissance");
    R.NomMarital = t("nomMarital");
    R.UrlWeb = t("urlWeb");
    // The two numbers have their own accessors; the other fields are read as text, the dates among
    // them.
    R.Chiffre1 = C.chiffre1();
    R.Chiffre2 = C.chiffre2();
    R.Texte1 = t("texte1");
    R.Texte2 = t("texte2");
    R.Texte3 = t("texte3");
    R.Texte4 = t("texte4");
    R.Liste1 = t("liste1");
    R.Liste2 = t("liste2");
    R.Liste3 = t("liste3");
    R.Liste4 = t("liste4");
    R.Date1 = t("date1");
    R.Date2 = t("date2");
    R.Nif = t("nif");
    return R;
}

// The correspondent found, or the record with the "not found" identifier.
void Correspondant(const std::unique_ptr<Correpondant>& Trouve, const char* Absent, TypeCorrespondant& R)
{
    if (Trouve)
        R = ConvertirCorrespondant(*Trouve, R);
    else
        R.Id = QLatin1String(Absent);
}

} // namespace

TypeIDossier TLiaisonDossier::ConvertirIZUBDossierEnTypeIDossier(const Dossier& IDossier)
{
    TypeIDossier r;
    ConvertirTextes(IDossier, r);
    ConvertirValeurs(IDossier, r);
    // The linked objects are fetched at each conversion, so even a caller that needs just a few
    // texts pays for these calls.
    r.SocieteDossier = IDossier.societe();
    r.ExerciceCourant = IDossier.exerciceCourant();
    r.Prescripteur = IDossier.DossierLie(QStringLiteral("prescripteur"));
    r.SocieteMere = IDossier.DossierLie(QStringLiteral("societeMere"));
    r.SIE = IDossier.DossierLie(QStringLiteral("SIE"));
    r.Conseil = IDossier.DossierLie(QStringLiteral("Conseil"));
    r.OGA = IDossier.DossierLie(QStringLiteral("OGA"));
    r.DossierAssujettiUnique = IDossier.DossierLie(QStringLiteral("dossierAssujettiUnique"));
    const int nbBanques = IDossier.nbBanques();
    // Positions run from 0 to nbBanques - 1, and each must yield a bank because the result is
    // dereferenced at once. A count of 0 leaves the list empty.
    for (int i = 0; i < nbBanques; ++i)
        r.Banques << ConvertirBanque(*IDossier.banque(i));
    return r;
}

// Texts, numbers and banks stay readable afterwards; the linked objects do not, so they must be
// read before this call. A second call on the same record finds nothing left to release and does
// no harm.
void TLiaisonDossier::LibererTypeIDossier(TypeIDossier& RecordDossier)
{
    RecordDossier.OptionWebvane.clear();
    RecordDossier.Prescripteur.reset();
    RecordDossier.SocieteDossier.reset();
    RecordDossier.ExerciceCourant.reset();
    RecordDossier.SocieteMere.reset();
    RecordDossier.SIE.reset();
    RecordDossier.Conseil.reset();
    RecordDossier.OGA.reset();
    RecordDossier.DossierAssujettiUnique.reset();
}

// The result belongs to the caller, and a null from the platform is passed on as it is.
std::unique_ptr<TCollaborateurUqa> TLiaisonDossier::RecupererCollaborateur(int Niveau) const
{
    return FIDossier->getcollaborateur(Niveau);
}

int TLiaisonDossier::RecupererNbAssoCorr() const
{
    return FIDossier->getNbRelCorrespondant();
}

int TLiaisonDossier::RecupererNbAssoDoss() const
{
    return FIDossier->getNbRelDossier();
}

void TLiaisonDossier::RecupererZUBRelationCorrespondant(int Position, TZUBRelationCorrespondant& Relation) const
{
    // Without a relation at this position the caller's record is left untouched. A loop that
    // reuses one record would then see the previous position's values again, so it should pass a
    // fresh one each time.
    if (const std::unique_ptr<ZUBRelationCorrespondant> relation = FIDossier->getRelCorrespondant(Position)) {
        Relation.ID = relation->CorId();
        Relation.NbParts = relation->NbParts();
    }
}

TZUBRelationDossier TLiaisonDossier::RecupererZUBRelationDossier(int Position) const
{
    // Starts from a new record, so a missing relation gives default values, unlike the
    // correspondent version, which fills the caller's record.
    TZUBRelationDossier resultat;
    if (const std::unique_ptr<ZUBRelationDossier> relation = FIDossier->getRelDossier(Position)) {
        resultat.ID = relation->AdrId();
        resultat.NbParts = relation->NbParts();
    }
    return resultat;
}

void TLiaisonDossier::RecupererCorrespondant(const QString& IdCor, TypeCorrespondant& R) const
{
    Correspondant(FIDossier->getcorrespondant(IdCor), "-1", R);
}

void TLiaisonDossier::RecupererCorrespondantRelation(const QString& IdCor, TypeCorrespondant& R) const
{
    Correspondant(FIDossier->getcorrespondantRelation(IdCor), "-1", R);
}

void TLiaisonDossier::RecupererCorrespondantCivilite(const QString& Nom, const QString& Prenom, const QString& NomMarital,
                                                     const QString& DateNaiss, TypeCorrespondant& R) const
{
    // A failed search by civil status gives the identifier "0", while the two lookups by
    // identifier above give "-1"; a caller that tests for one value misses the other.
    Correspondant(FIDossier->getcorrespondantCivilite(Nom, Prenom, NomMarital, DateNaiss), "0", R);
}

QList<TypeCorrespondant> TLiaisonDossier::RecupererCorrespondantsRole(int Role) const
{
    QList<TypeCorrespondant> correspondants;
    // The role is given in this call alone: the correspondents are then asked for by position
    // only, so the count has to be requested first and for the same role.
    const int nombre = FIDossier->getNbCorrespondant(Role);
    for (int i = 0; i < nombre; ++i) {
        const std::unique_ptr<Correpondant> correspondant = FIDossier->getCorrespondantPosition(i);
        // A position that yields nothing still adds an empty record, so the list keeps as many
        // entries as the count and its indexes match the platform's positions. Such a record has a
        // default Id, not "-1".
        correspondants << (correspondant ? ConvertirCorrespondant(*correspondant, TypeCorrespondant()) : TypeCorrespondant());
    }
    return correspondants;
}

// The related dossier is handed over to the caller, who must test for null before using it.
std::unique_ptr<Dossier> TLiaisonDossier::RecupererDossierRelation(const QString& AdrCode) const
{
    return FIDossier->getdossierRelation(AdrCode);
}

QString TLiaisonDossier::RecupererLibPays(const QString& CodePays) const
{
    return FIDossier->GetLibPays(CodePays);
}

QString TLiaisonDossier::RecupererLibPays2(const QString& CodePaysSur2Carac) const
{
    return FIDossier->GetLibPays2(CodePaysSur2Carac);
}

QString TLiaisonDossier::RecupererCodePays2(const QString& CodePaysSur2Carac) const
{
    return FIDossier->GetCodePays2(CodePaysSur2Carac);
}

TZUBExercice TLiaisonDossier::RecupererExerciceParCode(const QString& ExoCode) const
{
    TZUBExercice exercice;
    try {
        // An unknown code and a failed read both end as an exercise without dates; only the failed
        // read leaves a line in the trace, so the caller cannot tell them apart from the result.
        const std::unique_ptr<Exercice> trouve = FIDossier->RecupererExerciceParCode(ExoCode);
        if (trouve) {
            exercice.DateDebut = trouve->dateDebut();
            exercice.DateFin = trouve->dateFin();
        }
    } catch (const std::exception& e) {
        // An exercise the platform cannot give reads as an exercise without dates.
        ZUBLog::Ecrire(QStringLiteral("Exercice %1 illisible : %2").arg(ExoCode, QString::fromUtf8(e.what())));
        // The failure may come from dateFin after DateDebut was already filled; clearing both
        // keeps a half-dated exercise from getting out.
        exercice.DateDebut.clear();
        exercice.DateFin.clear();
    }
    return exercice;
}

QStringList TLiaisonDossier::RecupererExoCodeDossierParDate(const QString& Date) const
{
    return FIDossier->RecupererExoCodeDossier(Date);
}

QString TLiaisonDossier::RecupererDirigeant() const
{
    // The whole list for role 1 is read and converted although only its first entry serves, so the
    // platform's order decides who is returned when there are several.
    const QList<TypeCorrespondant> dirigeants = RecupererCorrespondantsRole(1);
    if (dirigeants.isEmpty())
        return QString();
    // Trimming removes the joining blank when one of the names is empty. If both are empty, as in
    // the record added for a missing position, the result is an empty string, the same as when
    // nobody holds the role.
    return (dirigeants.first().Nom + u' ' + dirigeants.first().Prenom).trimmed();
}
