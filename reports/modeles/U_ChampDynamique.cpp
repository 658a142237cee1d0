/*
 * Keeps a field's raw value as text, apart from the caption that displays it, and fills it from
 * the caller, the clock and page numbers, a data set or a formula. Evaluer is the way in: a merge
 * field reads its record, while a calculation runs its rule and first computes the calculations it
 * names. MAJDonnees carries the value back into the data set. Reading and computing failures end
 * as marker texts such as "#CHAMP" or "#CALCUL". Records use fixed offsets that Copier and Coller
 * must share; for older ones ConvertirFormat reads the layout, and ConvertirDonnees can renumber
 * the type only after that.
 */
#include "U_ChampDynamique.h"

#include "TDateTime.h"
#include "TMemDataSet.h"
#include "TexteNombre.h"
#include "U_Evaluateur.h"
#include "U_Impression.h"
#include "U_ListesComposants.h"
#include "U_ZUBLog.h"

#include <cmath>

namespace {

constexpr int TailleRegle = 512;

// The part before the first ";", and the part after it.
QString AvantCle(const QString& Code) { return Code.section(u';', 0, 0); }
// The key runs from the first ";" to the end, so it may hold another: "REF;12;A" gives the field
// "REF" and the key "12;A".
QString ApresCle(const QString& Code) { return Code.contains(u';') ? Code.section(u';', 1) : QString(); }
QString CodeAvecCle(const QString& Champ, const QString& Cle)
{
    return Cle.isEmpty() ? Champ.left(64) : Champ.left(64) + u';' + Cle.left(64);
}

} // namespace

TCChampDynamique::TCChampDynamique()
{
    Caption = QStringLiteral("[AUCUN_CODE]");
}

// Only the caption changes: the value stays in FValeur but is no longer displayed until
// SetEnChaine runs again.
void TCChampDynamique::SetCode(const QString& Valeur)
{
    FCode = Valeur;
    Caption = u'[' + Valeur + u']';
}

void TCChampDynamique::SetEnChaine(const QString& Valeur)
{
    FValeur = Valeur;
    Caption = EnChaineFormatee();
}

QString TCChampDynamique::EnChaineFormatee() const
{
    if (TypeChamp == ztcAlphaNum)
        return FValeur;
    try {
        // The custom format travels in the same string as the value, after a ";".
        if (TypeChamp == ztcPersonnalise)
            return ZUBFormater::Chaine(FValeur + u';' + FormatPerso, TypeChamp);
        return ZUBFormater::Chaine(FValeur, TypeChamp);
    } catch (const Exception&) {
        // A value its format cannot show is shown as such, never stopping a print.
        return QStringLiteral("#VALEUR");
    }
}

double TCChampDynamique::EnDecimal() const
{
    // The marker raises its own exception type, so a calculation reading this field can tell a
    // division by zero from other failures.
    if (FValeur == QLatin1String("#DPZ"))
        throw EZeroDivide(QStringLiteral("Divisé par zéro !"));
    return StrToFloat(FValeur);
}

void TCChampDynamique::SetEnDecimal(double Valeur)
{
    // Sixteen significant digits in the general form: "12", "6,55957".
    SetEnChaine(FloatToStrF(Valeur, ffGeneral, 16, 0));
}

void TCChampDynamique::AppliquerLegende(const QString& Legende)
{
    // A leading "[" means the caption is a code, and FValeur is left alone. Any other text is the
    // value and is formatted at once, so TypeChamp and FormatPerso must already be set.
    if (Legende.startsWith(u'['))
        Caption = Legende;
    else
        SetEnChaine(Legende);
}

void TCChampDynamique::EcrireChamp(TEcrivainEnreg& E) const
{
    // A field showing its code keeps it; any other caption is replaced by the value itself.
    const QString legende = !Caption.isEmpty() && Caption.startsWith(u'[') ? Caption : FValeur;
    EcrireLabel(E, legende);
    E.Octet(321, AncreStyle);
    // The offsets leave one byte more than the text length: 322 + 129 = 451 for the code, 452 + 33
    // = 485 for the format. Moving one shifts everything after it, including what derived classes
    // write from 486.
    E.Chaine(322, 128, FCode);
    E.Octet(451, static_cast<quint8>(TypeChamp));
    E.Chaine(452, 32, FormatPerso);
    E.Octet(485, NiveauTab);
}

void TCChampDynamique::LireChamp(const TLecteurEnreg& L)
{
    LireLabel(L);
    AncreStyle = LireAncre(L, 321);
    // Saved first because SetCode overwrites Caption, and applied last because formatting depends
    // on the type and format read in between.
    const QString legende = Caption;
    SetCode(L.Chaine(322, 128));
    TypeChamp = static_cast<TTypeChamp>(L.Enumere(451, ztc5Decimales));
    FormatPerso = L.Chaine(452, 32);
    NiveauTab = static_cast<TNiveauTab>(L.Enumere(485, ntModif));
    AppliquerLegende(legende);
}

void TCChampDynamique::LireChampAncien(const TLecteurEnreg& L)
{
    LireLabel(L);
    AncreStyle = LireAncre(L, 321);
    const QString legende = Caption;
    SetCode(L.Chaine(322, 128));
    TypeChamp = static_cast<TTypeChamp>(L.Enumere(451, ztc5Decimales));
    NiveauTab = static_cast<TNiveauTab>(L.Enumere(452, ntModif));
    FormatPerso.clear();
    AppliquerLegende(legende);
}

QByteArray TCChampDynamique::Copier() const
{
    TEcrivainEnreg e(TailleEnreg());
    EcrireChamp(e);
    return e.Octets();
}

void TCChampDynamique::Coller(const TLecteurEnreg& L)
{
    LireChamp(L);
}

bool TCChampDynamique::ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue)
{
    if (Version > 9)
        return false;
    LireChampAncien(Tranche(Reste, 453));
    // Tells the caller how many bytes the old record took. When the version is above 9, nothing is
    // read and this stays unset.
    TailleLue = 453;
    return true;
}

// Brings an old type number up to the current numbering, one step per version, so the order
// matters. Version 5, type 6: 7, then 8, then 12 by the table, then 13. Version 8, type 2 becomes
// 8 by the table and stays there.
void TCChampDynamique::ConvertirDonnees(int Version)
{
    int type = TypeChamp;
    if (Version < 6 && type > 5)
        ++type;
    if (Version < 7 && type > 6)
        ++type;
    if (Version < 9) {
        // Guards the table, which has entries for 0 to 9 only.
        if (type > 9)
            throw EMoteurImpression(ceMauvaisFormat, QStringLiteral("format de champ %1").arg(type));
        static constexpr int nouveaux[] = {0, 1, 8, 3, 9, 10, 6, 11, 12, 13};
        type = nouveaux[type];
    }
    if (Version < 10 && type > 11)
        ++type;
    if (type > ztc5Decimales)
        throw EMoteurImpression(ceMauvaisFormat, QStringLiteral("format de champ %1").arg(type));
    TypeChamp = static_cast<TTypeChamp>(type);
    FTypeChampOrg = TypeChamp;
}

void TCDyna::Evaluer()
{
    if (SurEvaluer)
        SurEvaluer(*this);
}

TCSysteme::TCSysteme()
{
    SetCode(QStringLiteral("DATE"));
}

void TCSysteme::Evaluer()
{
    // A page number of zero or less prints as nothing. With 10 pages before, local page 3 gives
    // "13" for PAGE(G). A code not listed here leaves the value as it was.
    const auto page = [](int Numero) { return Numero > 0 ? QString::number(Numero) : QString(); };
    if (Code() == QLatin1String("DATE"))
        SetEnChaine(DateToStr(::Date()));
    else if (Code() == QLatin1String("HEURE"))
        SetEnChaine(TimeToStr(Now()));
    else if (Code() == QLatin1String("PAGE(L)"))
        SetEnChaine(page(NumeroDePageLocal));
    else if (Code() == QLatin1String("PAGE(G)"))
        SetEnChaine(page(NbPagesAvant + NumeroDePageLocal));
}

// Merge fields.

QString TCRubrique::ChampDeFusion() const { return AvantCle(Code()); }
QString TCRubrique::CleDeFusion() const { return ApresCle(Code()); }
// Each setter rebuilds the whole code from its new half and the half already there; going through
// SetCode also puts the bracketed code back on show.
void TCRubrique::SetChampDeFusion(const QString& Valeur) { SetCode(CodeAvecCle(Valeur, CleDeFusion())); }
void TCRubrique::SetCleDeFusion(const QString& Valeur) { SetCode(CodeAvecCle(ChampDeFusion(), Valeur)); }

void ChercherCleFusion(TMemDataSet& Donnees, const QString& Cle)
{
    // Without a key the current record is used. After a search the data set stays on the record
    // found, so a later field without key reads that one.
    if (!Cle.isEmpty() && !Donnees.FindKey({Variant(Cle)}))
        throw EMoteurImpression(ceErreurBDD, QStringLiteral("Clé de fusion non trouvée !"));
}

void TCRubrique::Fusion()
{
    try {
        if (!Donnees)
            throw EMoteurImpression(ceErreurBDD);
        ChercherCleFusion(*Donnees, CleDeFusion());
        SetEnChaine(Donnees->FieldByName(ChampDeFusion()).AsString());
    } catch (const Exception& e) {
        ZUBLog::Signaler(QStringLiteral("Fusion de la rubrique \"%1\" impossible (%2)").arg(Code(), e.Message()));
        // Written to the caption alone, so FValeur survives, and EcrireChamp stores that value
        // rather than the marker.
        Caption = QStringLiteral("#CHAMP");
    }
}

void EcrireChampDonnees(TMemDataSet& Donnees, const QString& Cle, const QString& NomChamp, const QString& Valeur)
{
    ChercherCleFusion(Donnees, Cle);
    TField& champ = Donnees.FieldByName(NomChamp);
    // An equal text leaves the record without edit or post.
    if (champ.AsString() == Valeur)
        return;
    // A record already being edited is not put in edit again; Post then also saves its other
    // pending changes, and Cancel drops them.
    const bool enEdition = Donnees.State() == dsEdit || Donnees.State() == dsInsert;
    try {
        if (!enEdition)
            Donnees.Edit();
        champ.SetAsString(Valeur);
        Donnees.Post();
    } catch (const Exception& e) {
        // The record is left as it was; the field keeps its value.
        ZUBLog::Signaler(QStringLiteral("Mise à jour du champ \"%1\" impossible (%2)").arg(NomChamp, e.Message()));
        Donnees.Cancel();
    }
}

void TCRubrique::MAJDonnees()
{
    if (!Donnees)
        throw EMoteurImpression(ceErreurBDD);
    EcrireChampDonnees(*Donnees, CleDeFusion(), ChampDeFusion(), EnChaine());
}

void TCRubrique::SetModifie(bool Valeur)
{
    if (Valeur == FModifie)
        return;
    FModifie = Valeur;
    // The band is only ever marked here; going back to false does not clear it.
    if (Valeur && BandeMere())
        BandeMere()->Modifie = true;
    if (CouleurModif != -1)
        Couleur = Valeur ? CouleurModif : 0xBFD3AD;
}

void TCRubrique::AnnulerSaisie()
{
    bool entier = false;
    EnChaine().toLongLong(&entier);
    SetEnChaine(entier ? QStringLiteral("0") : QString());
    // Raising the flag marks the band, and lowering it leaves the field itself unchanged with its
    // normal colour.
    SetModifie(true);
    SetModifie(false);
}

QByteArray TCRubrique::Copier() const
{
    TEcrivainEnreg e(TailleEnreg());
    EcrireChamp(e);
    e.Octet(486, TailleChamp);
    return e.Octets();
}

void TCRubrique::Coller(const TLecteurEnreg& L)
{
    LireChamp(L);
    TailleChamp = L.Octet(486);
}

bool TCRubrique::ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue)
{
    if (Version > 9)
        return false;
    const TLecteurEnreg l = Tranche(Reste, 454);
    LireChampAncien(l);
    TailleChamp = l.Octet(453);
    TailleLue = 454;
    return true;
}

// Calculations.

bool EstCalcul(const TCComposant* C)
{
    return dynamic_cast<const TCCalcul*>(C) != nullptr;
}

void TCCalcul::EcrireCalcul(TEcrivainEnreg& E) const
{
    // Refused before anything is written, since a formula cut at 512 characters would be a
    // different formula.
    if (FRegle.size() > TailleRegle)
        throw EMoteurImpression(ceAutreErreur, QStringLiteral("Formule mathématique trop longue [%1]").arg(Code()));
    EcrireChamp(E);
    E.Octet(486, TypeCalcul);
    E.Texte(487, TailleRegle, FRegle);
}

// Position is that of the type byte, with the rule right after it: 486 in current records, 453 in
// old ones, where 454 + 512 gives the size 966.
void TCCalcul::LireCalcul(const TLecteurEnreg& L, int Position)
{
    TypeCalcul = static_cast<TTypeCalcul>(L.Enumere(Position, tcDifference));
    SetRegle(L.Texte(Position + 1, TailleRegle));
}

QByteArray TCCalcul::Copier() const
{
    TEcrivainEnreg e(TailleEnreg());
    EcrireCalcul(e);
    return e.Octets();
}

void TCCalcul::Coller(const TLecteurEnreg& L)
{
    LireChamp(L);
    LireCalcul(L, 486);
}

bool TCCalcul::ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue)
{
    if (Version > 9)
        return false;
    const TLecteurEnreg l = Tranche(Reste, 966);
    LireChampAncien(l);
    LireCalcul(l, 453);
    TailleLue = 966;
    return true;
}

void TCCalcul::SetBandeMere(TCBande* Bande)
{
    TCChampDynamique::SetBandeMere(Bande);
    // A list chosen beforehand wins over the band's own. The pointer is borrowed, so the list must
    // outlive its use here.
    if (Bande && !ListeComposants)
        ListeComposants = &Bande->ComposantsEnfants();
}

double TCCalcul::ValeurOperande(const QString& CodeOperande)
{
    TCChampDynamique* champ = ListeComposants ? ListeComposants->Champ(CodeOperande) : nullptr;
    if (!champ) {
        ZUBLog::Signaler(QStringLiteral("Opérande \"%1\" non trouvée dans %2").arg(CodeOperande, Code()));
        if (OperandeObligatoire)
            throw EMoteurImpression(ceRubriqueNonTrouvee, CodeOperande);
        return 0;
    }
    if (auto* calcul = dynamic_cast<TCCalcul*>(champ)) {
        // A calculation still being computed names itself through its operands: the cycle has no
        // value, and every calculation of it shows "#CALCUL".
        if (calcul->FEnCours)
            throw EMoteurImpression(ceAutreErreur, QStringLiteral("Référence circulaire [%1]").arg(CodeOperande));
        // Not forced, so an operand already computed answers from its cache. Its rule is used as
        // it stands, without a new Fusion.
        calcul->Calculer(false);
    }
    // Empty counts as 0, where EnDecimal would raise. If A and B name each other, B fails first
    // and shows "#CALCUL"; converting that text then raises here, and A fails too.
    return champ->EnChaine().isEmpty() ? 0 : champ->EnDecimal();
}

double TCCalcul::OperandeNonConvertie(const QString& Valeur)
{
    if (Valeur.startsWith(u'[') && Valeur.endsWith(u']') && Valeur.size() >= 2)
        return ValeurOperande(Valeur.mid(1, Valeur.size() - 2));
    if (SurRefNonTrouvee)
        return SurRefNonTrouvee(Valeur);
    ZUBLog::Signaler(QStringLiteral("Opérande \"%1\" non trouvée dans %2").arg(Valeur, Code()));
    throw EMoteurImpression(ceRubriqueNonTrouvee, Valeur);
}

void TCCalcul::Evaluer(double& Resultat)
{
    // A local evaluator for each call keeps nested calculations, started from the callback, apart
    // from one another.
    TEvaluateur evaluateur;
    evaluateur.SetFormule(FRegle);
    evaluateur.SetSurErreurConversion([this](const QString& Valeur) { return OperandeNonConvertie(Valeur); });
    Resultat = evaluateur.Calculer();
}

void TCCalcul::Calculer(bool Forcer)
{
    if (Forcer)
        InvaliderResultat();
    // The cache also stops tcSomme and tcDifference from being applied twice. SetRegle does not
    // clear it, so a new rule counts only after InvaliderResultat or Calculer(true).
    if (FResultatEnCache) {
        SetEnDecimal(FResultat.ToDouble());
    } else if (!FRegle.isEmpty()) {
        FEnCours = true;
        try {
            double r = 0;
            Evaluer(r);
            // The field's present value is the starting point: with 10 and a rule giving 3,
            // tcSomme gives 13 and tcDifference 7. Forcing tcSomme again gives 16.
            const double actuel = TypeCalcul == tcAucun ? 0.0 : EnDecimal();
            const double valeur = TypeCalcul == tcAucun ? r : TypeCalcul == tcSomme ? actuel + r : actuel - r;
            // Floating-point division can yield infinity or NaN without raising, so the result is
            // tested here.
            if (!std::isfinite(valeur))
                throw EZeroDivide(QStringLiteral("Divisé par zéro !"));
            FResultat = Currency(valeur);
            SetEnDecimal(FResultat.ToDouble());
            FResultatEnCache = true;
        } catch (const EZeroDivide&) {
            // A failure is not cached, so the next call tries again.
            SetEnChaine(QStringLiteral("#DPZ"));
        } catch (const std::exception&) {
            // Shown in the field: a print never stops on a calculation.
            SetEnChaine(QStringLiteral("#CALCUL"));
        }
        FEnCours = false;
    }
    // Fired after a cached result, a failure or an empty rule as well.
    if (SurCalculer)
        SurCalculer(*this);
}

QByteArray TCCalculDyna::Copier() const
{
    TEcrivainEnreg e(TailleEnreg());
    EcrireCalcul(e);
    e.Chaine(999, 64, ChampDeFusion);
    return e.Octets();
}

void TCCalculDyna::Coller(const TLecteurEnreg& L)
{
    TCCalcul::Coller(L);
    ChampDeFusion = L.Chaine(999, 64);
}

void TCCalculDyna::Fusion()
{
    // Done before the rule is read, so that even a failed read cannot let Calculer show the old
    // result again.
    InvaliderResultat();
    try {
        if (!Donnees)
            throw EMoteurImpression(ceErreurBDD);
        const QString reponse = AvantCle(Code());
        ChercherCleFusion(*Donnees, ApresCle(Code()));
        QString regle = Donnees->FieldByName(ChampDeFusion).AsString();
        if (regle.endsWith(QChar(0)))
            regle.chop(1);
        // Compared in exact case, before SetRegle turns the rule to upper case.
        if (regle == QLatin1String("#CHAMP_DESTINATION"))
            regle = Donnees->FieldByName(reponse).AsString();
        SetRegle(regle);
    } catch (const Exception& e) {
        // A rule that cannot be read leaves the field without rule and says so in its text.
        ZUBLog::Signaler(QStringLiteral("Règle du calcul \"%1\" illisible (%2)").arg(Code(), e.Message()));
        // With no rule and no cached result, the Calculer that follows in Evaluer computes
        // nothing, and the "#CHAMP" caption stays.
        SetRegle(QString());
        Caption = QStringLiteral("#CHAMP");
    }
}

void TCCalculDyna::MAJDonnees()
{
    try {
        if (!Donnees)
            throw EMoteurImpression(ceErreurBDD);
        EcrireChampDonnees(*Donnees, ApresCle(Code()), AvantCle(Code()), EnChaine());
    } catch (const Exception& e) {
        // The printed value stands even when it cannot be kept in the data.
        ZUBLog::Signaler(QStringLiteral("Calcul \"%1\" non enregistré (%2)").arg(Code(), e.Message()));
    }
}

bool TCCalculDyna::ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue)
{
    if (Version > 9)
        return false;
    TCCalcul::ConvertirFormat(Version, Reste, TailleLue);
    // Sliced again from the start of the record, so 966 is the end of the old calculation part;
    // 966 + 65 = 1031 replaces the size set by the base class.
    ChampDeFusion = Tranche(Reste, 1031).Chaine(966, 64);
    TailleLue = 1031;
    return true;
}
