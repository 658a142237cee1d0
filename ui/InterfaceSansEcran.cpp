#include "InterfaceSansEcran.h"

#include <U_ZUBLog.h>

#include <cstdio>

int TInterfaceSansEcran::ReponseAutomatique(const TDemandeDialogue& Demande)
{
    for (TMsgDlgBtn bouton : Demande.Boutons.Liste())
        if (Demande.Defaut != 0 && ResultatBouton(bouton) == Demande.Defaut) return Demande.Defaut;
    return ResultatBouton(BoutonParDefaut(Demande.Boutons));
}

int TInterfaceSansEcran::AfficherDialogue(const TDemandeDialogue& Demande)
{
    const int reponse = ReponseAutomatique(Demande);
    QString nomReponse;
    for (int b = mbYes; b <= mbClose; ++b)
        if (ResultatBouton(static_cast<TMsgDlgBtn>(b)) == reponse) nomReponse = NomBouton(static_cast<TMsgDlgBtn>(b));
    const QString ligne = QStringLiteral("%1 (sans affichage) : %2 -> réponse automatique : %3")
                              .arg(NomTypeDialogue(Demande.Type), Demande.Message, nomReponse);
    ZUBLog::Signaler(ligne);
    std::fprintf(stderr, "%s\n", ligne.toLocal8Bit().constData());
    return reponse;
}

void TInterfaceSansEcran::MontrerAttente(TAttente& Attente, const std::function<void()>& Traitement)
{
    Traitement();
}

void TInterfaceSansEcran::RafraichirAttente(TAttente& Attente)
{
}

void TInterfaceSansEcran::ChargerStylesVisuels()
{
}
