#pragma once
// "Détail connexions": who is connected to the firm's commons, one row of the commons' UTILISATEUR
// per workstation, Windows user and application, with the time of connection. In its upgrade mode
// it says why a commons database could not be upgraded and lists only the users of the
// applications of that base. It reads only.
//
// The form keeps its rules and its query here; the window that shows it lives in
// environment/widgets and is installed through U_FenetresEnvironnement.h. Main thread.

#include "U_ZUBQuery.h"

#include <QString>

class TFormAProposDetailsConnexions {
public:
    TFormAProposDetailsConnexions();
    ~TFormAProposDetailsConnexions();

    // ---- set by the caller before showing
    bool ModeMajBase = false;
    QString NomBase;

    // The columns in display order, by field: COLLABORATEUR, POSTE, DATE_HEURE, APPLI.
    static constexpr int NbColonnes = 4;
    static QString ChampColonne(int Colonne);
    // "Login Windows", "Poste", "Date connexion", "Application", with ">" on the sort column.
    QString TitreColonne(int Colonne) const;
    int ColonneTri() const { return FColonneTri; }

    // Empty, or the WHERE clause on UTI_APPLI of the base in upgrade mode.
    QString FiltreApplication() const;
    QString ConstruireRequete(const QString& Tri) const;
    // "Mise à jour de la base de données (X) impossible !" and the applications concerned.
    QString TexteLabelMaj1() const;
    QString TexteLabelMaj3() const;

    // Opens the query sorted by Windows user (what the window does when it shows).
    void Ouvrir();
    // Sorts by the column clicked: the query is built again and opened.
    void Trier(int Colonne);
    // Reads the rows again in place.
    void Rafraichir();
    void Fermer();
    // The count of the rows the filter keeps, as text.
    QString NombreUtilisateurs() const;

    TZUBQuery QueryUTILISATEUR;

private:
    void Charger(const QString& Tri);
    int FColonneTri = 0;
};
