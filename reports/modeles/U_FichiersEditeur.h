#pragma once
// Report template files: what kind of source a file name gives, the template model that owns the
// components read, the reader (plain or zipped templates, old versions converted, a style template
// applied), the writer (records in band order, the ".idx" index, the zipped form) and the writer of
// page files (one template per printed page). Every failure is an EMoteurImpression.

#include "U_ListesComposants.h"

#include <QFile>

#include <memory>
#include <optional>
#include <vector>

enum TFormatEtat { feInconnu, feMTE, feExcel, feWord, fePDF, feCmt, feQuickRep };

bool EstFichierMTE(const QString& Nom);
bool EstFichierExcel(const QString& Nom);
bool EstFichierWord(const QString& Nom);
bool EstFichierPDF(const QString& Nom);
bool EstFichierCMT(const QString& Nom);
bool EstEtatQuickRep(const QString& Nom);
TFormatEtat TypeFichierEtat(const QString& Nom);

// A template: its header, its bands and its other components, which it owns.
class TModeleMTE {
public:
    TEnregHeader Header;
    TListeBandes Bandes;
    TListeComposants Composants;

    // Keeps the component alive as long as the model.
    template <class T>
    T* Adopter(std::unique_ptr<T> Composant)
    {
        T* c = Composant.get();
        FStock.push_back(std::move(Composant));
        return c;
    }
    // Frees a component adopted by the model, found in none of its lists.
    void Liberer(TCComposant* Composant);

private:
    std::vector<std::unique_ptr<TCComposant>> FStock;
};

// The version byte of a template's first five bytes; -1 when they are fewer or the signature
// differs.
int LireVersionMTE(QByteArrayView Debut);
// The five signature bytes with the current version, then the header.
QByteArray EcrireEnteteMTE(const TEnregHeader& Header);

class TChargerMTE {
public:
    TChargerMTE(TModeleMTE& Modele) : FModele(Modele) {}

    QString Fichier;
    QString FichierStyle;
    TEnregHeader Header;

    // Loads Fichier (and applies FichierStyle) into the model's lists; Header and the model's
    // header receive the template's header.
    void Charger();

private:
    bool LireFichierMTE(const QString& NomFichier, TModeleMTE* ListeStyle, const QString& FichierOle);
    void LireEnregistrements(QByteArrayView Octets, qsizetype Position, int Version, TModeleMTE* ListeStyle,
                             const QString& FichierOle, bool& SansAncre, int& RangStyle);
    void Ranger(std::unique_ptr<TCComposant> C, TModeleMTE* ListeStyle, const QString& FichierOle, int& RangStyle);
    void ConstruirePageParDefaut();
    void AppliquerStyles(TModeleMTE& Style);
    TModeleMTE& FModele;
};

// Loads a template into the model and gives its header.
void ChargerFichierMTE(const QString& Fichier, TEnregHeader& Header, TModeleMTE& Modele, const QString& FichierStyle = QString());

// The font of the first label of the style template anchored to the comment zone; none when it
// has no such label.
std::optional<TPolice> PoliceZoneCommentaire(const QString& FichierStyle);

// The model's records in file order: band by band the band and its components, then the
// calculations band by band, then the charts; components in no band follow the last band's.
std::vector<TCComposant*> OrdreEnregistrements(TModeleMTE& Modele);

// Writes the model's template: for each band, the band and its components, then the calculations
// band by band, then the charts; components in no band follow the last band's. A merge field in a
// break band is made display-only. With Indexer and a single band, the ".idx" file lists the
// fields; with Compresser, the template is stored zipped under the same name.
void EnregistrerModeleMTE(const QString& NomFichierPhysique, TModeleMTE& Modele, bool Indexer = false,
                          bool Compresser = false);

// Writes each printed page as a template: NomFichier, ".mte", then the page number.
class TIVFImprimante {
public:
    TIVFImprimante() = default;
    int NbPages = -1;
    QString NomFichier;
    TEnregHeader Header;

    void DebutDocument(const QString& Nom, const TEnregHeader& H);
    void NouvellePage();
    void Imprimer(const TCComposant& Composant);
    void FinDocument();

private:
    void OuvrirPage();
    std::unique_ptr<QFile> FPage;
};
