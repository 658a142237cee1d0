// The general helpers that hand over to the helper classes.
#include "U_UtilsDivers.h"

#include "ServicesRapports.h"
#include "U_Cryptage.h"
#include "U_TexteRTF.h"
#include "U_ZUBChemin.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"

#include <TZUBCreerFiches.h>

int PosIgnoreCase(const QString& SousChaine, const QString& Chaine)
{
    return ZUBChaine::PosIgnoreCase(SousChaine, Chaine);
}

// Chaine is handed over by non-const reference, so the caller's text may be changed by the call;
// pass a copy to keep the original. The last argument is fixed at false for both overloads.
QString ExtraireEltSyntaxical(QString& Chaine, QChar Separateur)
{
    return ZUBChaine::ExtraireEltSyntaxical(Chaine, Separateur, false);
}

QString ExtraireEltSyntaxical(QString& Chaine, const QString& Separateur)
{
    return ZUBChaine::ExtraireEltSyntaxical(Chaine, Separateur, false);
}

int ConvertirEnEntier(const QString& Chaine)
{
    return ZUBChaine::ConvertirEnEntier(Chaine, true);
}

QString FormaterMemo(const QString& Memo)
{
    return ZUBMemo::Formater(Memo);
}

void ChargerRichEdit(const QString& RichText, QObject* ObjetRichEdit)
{
    ZUBRichText::ChargerRichEdit(RichText, ObjetRichEdit);
}

QString ConvertirRTFEnTexte(const QString& RichText)
{
    // Goes to a free function, not to the ZUBRichText class that fills the edit control.
    return TexteDepuisRTF(RichText);
}

bool ConvertirOEMEnChar(const QString& Src, QString& Dst)
{
    return ZUBOEM::ConvertirEnChar(Src, Dst);
}

QString ValSQLMonnaie(Currency Valeur)
{
    return ZUBValSQL::Monnaie(Valeur);
}

QString ValSQLDouble(double Valeur)
{
    return ZUBValSQL::Double(Valeur);
}

QString ValSQLBooleen(bool Valeur)
{
    // Booleans take the Jet class, while amounts and doubles above take ZUBValSQL; keep the
    // difference in mind when one statement mixes them.
    return ZUBValSQLJet::Booleen(Valeur);
}

Currency ArrondiMonnetaire(double C)
{
    return ZUBFormater::ArrondiMonnetaire(C);
}

QString FormaterNombre(TZUBTypeChamp Fmt, double Nb)
{
    // The class takes the number first, the reverse of this function's own order.
    return ZUBFormater::Nombre(Nb, Fmt);
}

bool ParametreExiste(const QString& Param)
{
    return ZUBParametre::Existe(Param);
}

QString LireParametre(const QString& Param, QChar Separateur, QChar SepParams)
{
    return ZUBParametre::Lire(Param, Separateur, SepParams);
}

void SignalerErreur(const QString& Chaine)
{
    // Errors and plain information reach the same call with the text alone, so nothing in the
    // report tells one from the other unless Chaine says it.
    ZUBLog::Signaler(Chaine);
}

void SignalerInfo(const QString& Chaine)
{
    ZUBLog::Signaler(Chaine);
}

void Tracer(const QString& Methode, const QString& Chaine)
{
    // TraceActive is not tested here; a caller whose trace text is costly to build can ask it
    // first.
    ZUBLog::Ecrire(Methode, Chaine);
}

bool TraceActive()
{
    return ZUBLog::EstActive();
}

QString LireRegistre(HKEY CleGlobale, const QString& CleLocale, const QString& Entree)
{
    return ZUBRegistre::Lire(CleGlobale, CleLocale, Entree);
}

THandleProcessus ExecWin(const QString& Programme, bool ControlerExistance, std::uint16_t Affichage,
                         bool LibererHandle)
{
    return ZUBExecuter::ExecWin(Programme, ControlerExistance, Affichage, LibererHandle);
}

void ExecShellAttendre(const QString& Programme, const QString& Parametres, bool RunAdmin, bool AffMess,
                       int AffOption)
{
    // Nothing is returned, so the caller gets no exit code from this call.
    ZUBExecuter::ExecShellAttendre(Programme, Parametres, RunAdmin, AffMess, AffOption);
}

void ChercherFichiers(const QString& Repertoire, const QString& Fichiers, TStringList& Liste)
{
    // The mask names read-only, hidden, system and archive files, but not faDirectory.
    // CompterFichiers counts what this search puts in its list, so a change of mask changes its
    // totals too.
    ZUBFichier::Chercher(Repertoire, Fichiers, faReadOnly | faHidden | faSysFile | faArchive, Liste);
}

int CompterNombreLignes(const QString& Fichier)
{
    return ZUBFichier::CompterNombreLignes(Fichier);
}

QString ObtenirRepertoireTemp()
{
    // The added "/" lets callers append a file name directly.
    return ZUBChemin::GetCheminTemp() + u'/';
}

int HexaEnEntier(const QString& Chaine)
{
    return HexaVersEntier(Chaine);
}

TZUBCreerFiches& ObtenirCreerFiches()
{
    // Passes on a reference to an object the caller does not own and must not delete.
    return ZUBCreerFiches();
}

QString MotDePassePDF()
{
    return ServicesRapports().MotDePassePDF();
}
