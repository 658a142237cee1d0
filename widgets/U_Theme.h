#pragma once
// The theme put in force on the application: a light or dark variant of the accounting, payroll or
// suite family becomes the Fusion style with the variant's palette and a small style sheet, the
// desktop icon theme of that variant (Breeze), the button image cache filled with 20 x 20
// pictures, the two 16 x 16 sort indicators, and the private font of the ribbon. The program's
// logo, which no icon theme has, is drawn here. Main thread, with a QApplication.

#include <D_Theme.h>
#include <U_GestionCouleurs.h>

#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

// Puts the family's light or dark variant in force and writes the user's choice.
void AppliquerTheme(TAppStyle AppStyle, bool Sombre);
// The same with the user's last choice (light when none).
void AppliquerTheme(TAppStyle AppStyle);

// Back to no theme: the platform's style and palette, no icon theme, the cache and the sort
// pictures emptied (tests, and a program that drops its theme).
void RetirerTheme();

// The Breeze variant in force for QIcon::fromTheme, found among the system's icon themes whatever
// the Qt platform (the offscreen one lists no folder).
void ActiverIconesTheme(bool Sombre);

// The icon of the windows' name ("Commun\Imprimer"), from the icon theme in force; null when the
// name is unknown. "LogoApp\..." names give the program's logo.
QIcon IconeTheme(const QString& NomIcone);
// The icon rendered at that size; with a colour other than clNone every drawn pixel takes it.
QPixmap ImageIcone(const QString& NomIcone, int Largeur, int Hauteur, TColor CouleurFixe = clNone);

// The sort indicators of grid titles: null until a theme is applied (the grids then draw their own).
struct TImagesTri {
    QPixmap Croissant;
    QPixmap Decroissant;
};
const TImagesTri& ImagesTri();

// The family of the ribbon's private font; empty when it could not be loaded.
QString FamillePoliceRuban();

// The logo's icon name: "LogoApp\VURIVIDOD" when the command line gives /UUID a value, else
// "LogoApp\" and the family's name.
QString NomLogoApp();
void DessinerLogoApp(QPainter& Canvas, const QRect& ClientRect);
QPixmap ObtenirImageApplication(int W, int H, TColor CouleurFond);

struct TZUBInfosUtilisateur {
    QString Prenom;
    QString Nom;
    QString Email;
    QString Titre;
    QString Telephone;
    QString CheminImage;
    QString CodeCollaborateur;
    QString LibelleConfigEnCours;
};
// "JD" for jean dupont, "DU" for dupont alone.
QString InitialesUtilisateur(const TZUBInfosUtilisateur& Infos);
// The user's picture in a disc, or, without a picture or when it cannot be read (reported), a disc
// of CouleurRond with the initials in bold, TailleText pixels high.
QPixmap ObtenirImageUtilisateur(const TZUBInfosUtilisateur& Infos, int W, int H, TColor CouleurRond, TColor CouleurTexte,
                                TColor CouleurFond, int TailleText);
