/*
 * Builds the shorter operations of IGenererEcriture on its virtual ones, so that generators share
 * them. The line changes go through ChangerLigne, which reads a line, alters it and hands it back
 * whole; Contrepartie adds its lines through AjouterLigne. Checks thus stay with the generator,
 * whose result code comes back unchanged.
 */
#include "U_GenEcr.h"

TEcrStatut StatutEcriture(int Valeur)
{
    // The bounds are the first and last names of TEcrStatut: 7 gives tesRobot, 8 and -1 give
    // tesDefaut. An origin added after tesRobot would be read back as tesDefaut until the upper
    // bound moves.
    return Valeur >= tesDefaut && Valeur <= tesRobot ? static_cast<TEcrStatut>(Valeur) : tesDefaut;
}

namespace {

// Line Index changed by Changer, then written back through the generator's own line change.
template <class F>
TErreurEcriture ChangerLigne(IGenererEcriture& Generateur, int Index, F Changer)
{
    // LLignes gives a copy, so the change counts for nothing until ModifierEnregLigne takes it; a
    // bad index raises here, before Changer runs.
    TLigneEcriture ligne = Generateur.LLignes(Index);
    Changer(ligne);
    return Generateur.ModifierEnregLigne(Index, ligne);
}

} // namespace

TErreurEcriture IGenererEcriture::ModifierLigne(int Index, quint8 LeJour, const QString& LePiece, const QString& LeLib,
                                                Currency LeDebOrg, Currency LeCreOrg, const QString& CptCode,
                                                const QString& TvaCode, Currency LeQte, const QString& UnCode,
                                                const QString& LeFacture, Currency LeQte2, const QString& UnCode2)
{
    // Fields without a parameter, such as the lettering, the rate and the document link, go back
    // as they were read.
    return ChangerLigne(*this, Index, [&](TLigneEcriture& l) {
        l.LE_JOUR = LeJour;
        l.LE_PIECE = LePiece;
        l.LE_LIB = LeLib;
        l.LE_DEB_ORG = LeDebOrg;
        l.LE_CRE_ORG = LeCreOrg;
        l.CPT_CODE = CptCode;
        l.TVA_CODE = TvaCode;
        l.LE_QTE = LeQte;
        l.UN_CODE = UnCode;
        l.LE_FACTURE = LeFacture;
        l.LE_QTE2 = LeQte2;
        l.UN_CODE2 = UnCode2;
    });
}

TErreurEcriture IGenererEcriture::ModifierJourLigne(int Index, quint8 LeJour)
{
    return ChangerLigne(*this, Index, [&](TLigneEcriture& l) { l.LE_JOUR = LeJour; });
}

TErreurEcriture IGenererEcriture::ModifierPieceLigne(int Index, const QString& LePiece)
{
    return ChangerLigne(*this, Index, [&](TLigneEcriture& l) { l.LE_PIECE = LePiece; });
}

TErreurEcriture IGenererEcriture::ModifierFactureLigne(int Index, const QString& LeFacture)
{
    return ChangerLigne(*this, Index, [&](TLigneEcriture& l) { l.LE_FACTURE = LeFacture; });
}

TErreurEcriture IGenererEcriture::ModifierGedLigne(int Index, const QString& LeGed)
{
    return ChangerLigne(*this, Index, [&](TLigneEcriture& l) { l.LE_GED = LeGed; });
}

TErreurEcriture IGenererEcriture::ModifierLibelleLigne(int Index, const QString& LeLibelle)
{
    return ChangerLigne(*this, Index, [&](TLigneEcriture& l) { l.LE_LIB = LeLibelle; });
}

TErreurEcriture IGenererEcriture::ModifierReglementLigne(int Index, QChar LeRegl)
{
    return ChangerLigne(*this, Index, [&](TLigneEcriture& l) { l.LE_REGL = LeRegl; });
}

TErreurEcriture IGenererEcriture::Contrepartie(quint8 LeJour, const QString& LePiece, const QString& LeFacture,
                                               const QString& LeLib, Currency LeDebOrg, Currency LeCreOrg,
                                               const QString& CptCode1, const QString& CptCode2,
                                               const QString& CptTVA, const QString& TVACode,
                                               const QString& LePieceTVA, const QString& LeFactureTVA,
                                               const QString& LeLibTVA, Currency LeDebOrgTVA, Currency LeCreOrgTVA)
{
    auto ligne = [&](const QString& Piece, const QString& Facture, const QString& Lib, Currency Debit, Currency Credit,
                     const QString& Compte, const QString& Tva) {
        return AjouterLigne(LeJour, Piece, Facture, Lib, Debit, Credit, Compte, Tva, 1.0, TDateTime(), u'R',
                            Currency(), QString(), QString(), QString(), false, Currency(), QString(), QString());
    };
    // With 100 and 20 of VAT, both in debit, the lines are 100 debit, 20 debit and 120 credit.
    TErreurEcriture resultat = ligne(LePiece, LeFacture, LeLib, LeDebOrg, LeCreOrg, CptCode1, TVACode);
    if (resultat == eeOk && !CptTVA.isEmpty())
        resultat = ligne(LePieceTVA, LeFactureTVA, LeLibTVA, LeDebOrgTVA, LeCreOrgTVA, CptTVA, QString());
    // The VAT amounts enter here even when CptTVA is empty, so a caller without VAT must pass them
    // as zero for the entry to balance.
    if (resultat == eeOk)
        resultat = ligne(LePiece, LeFacture, LeLib, LeCreOrg + LeCreOrgTVA, LeDebOrg + LeDebOrgTVA, CptCode2, QString());
    // On a refusal the lines already added are not removed here; correcting or calling Annuler is
    // left to the caller.
    return resultat;
}
