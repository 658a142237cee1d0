#include "U_GenEcr.h"

TEcrStatut StatutEcriture(int Valeur)
{
    return Valeur >= tesDefaut && Valeur <= tesRobot ? static_cast<TEcrStatut>(Valeur) : tesDefaut;
}

TErreurEcriture Contrepartie(IGenererEcriture& Generateur, quint8 LeJour, const QString& LePiece,
                             const QString& LeFacture, const QString& LeLib, Currency LeDebOrg, Currency LeCreOrg,
                             const QString& CptCode1, const QString& CptCode2, const QString& CptTVA,
                             const QString& TVACode, const QString& LePieceTVA, const QString& LeFactureTVA,
                             const QString& LeLibTVA, Currency LeDebOrgTVA, Currency LeCreOrgTVA)
{
    auto ligne = [&](const QString& Piece, const QString& Facture, const QString& Lib, Currency Debit, Currency Credit,
                     const QString& Compte, const QString& Tva) {
        return Generateur.AjouterLigne(LeJour, Piece, Facture, Lib, Debit, Credit, Compte, Tva, 1.0, TDateTime(), u'R',
                                       Currency(), QString(), QString(), QString(), false, Currency(), QString(),
                                       QString());
    };
    TErreurEcriture resultat = ligne(LePiece, LeFacture, LeLib, LeDebOrg, LeCreOrg, CptCode1, TVACode);
    if (resultat == eeOk && !CptTVA.isEmpty())
        resultat = ligne(LePieceTVA, LeFactureTVA, LeLibTVA, LeDebOrgTVA, LeCreOrgTVA, CptTVA, QString());
    if (resultat == eeOk)
        resultat = ligne(LePiece, LeFacture, LeLib, LeCreOrg + LeCreOrgTVA, LeDebOrg + LeDebOrgTVA, CptCode2, QString());
    return resultat;
}
