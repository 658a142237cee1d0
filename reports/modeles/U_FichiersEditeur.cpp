/*
 * Reads and writes report templates as a five-byte signature, a header and a run of typed records.
 * Loading goes from Charger to LireFichierMTE, which unzips when needed and checks the signature,
 * then to LireEnregistrements, where Ranger decides whether the model, the style or neither keeps
 * a record. Components are attached to their bands last, because applying a style can move them.
 * Saving takes its record order from OrdreEnregistrements and, when zipping, sets the former file
 * aside until the archive is written. The page writer emits the same header and records, so a
 * printed page is itself a template.
 */
#include "U_FichiersEditeur.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "U_ChampDynamique.h"
#include "U_Impression.h"
#include "U_Zip.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLog.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

// The length byte 3, the three letters MTE and the version byte: 1 + 3 + 1.
constexpr int TailleSignature = 5;

// Gives the extension in upper case with its dot, or an empty string. A dot counts only after the
// last separator of either kind: "C:\a.b\etat" has its dot at 4 and its separator at 6, so it has
// no extension.
QString Extension(const QString& Nom)
{
    const qsizetype point = Nom.lastIndexOf(u'.');
    const qsizetype separateur = std::max(Nom.lastIndexOf(u'\\'), Nom.lastIndexOf(u'/'));
    return point > separateur ? Nom.mid(point).toUpper() : QString();
}

// The extensions passed must be in upper case with their dot, since Extension returns that form
// and the comparison is exact.
bool ExtensionParmi(const QString& Nom, std::initializer_list<const char*> Extensions)
{
    const QString extension = Extension(Nom);
    for (const char* e : Extensions) {
        if (extension == QLatin1String(e))
            return true;
    }
    return false;
}

QByteArray LireTout(const QString& NomFichier)
{
    QFile fichier(CheminWindows::VersLocal(NomFichier));
    if (!fichier.open(QIODevice::ReadOnly))
        throw EMoteurImpression(ceOuvertureImpossible, NomFichier);
    return fichier.readAll();
}

// The label of a component when it is one (a dynamic field included).
TCLabel* CommeLabel(TCComposant* C) { return dynamic_cast<TCLabel*>(C); }
TCShape* CommeForme(TCComposant* C) { return dynamic_cast<TCShape*>(C); }

} // namespace

// Four characters are enough, so the page files of TIVFImprimante pass too: "etat.mte12" gives
// ".MTE12", cut to ".MTE".
bool EstFichierMTE(const QString& Nom) { return Extension(Nom).left(4) == QLatin1String(".MTE"); }
bool EstFichierExcel(const QString& Nom) { return ExtensionParmi(Nom, {".XLS", ".XLSX", ".XLSM"}); }
bool EstFichierWord(const QString& Nom) { return ExtensionParmi(Nom, {".DOC", ".DOCX"}); }
bool EstFichierPDF(const QString& Nom) { return ExtensionParmi(Nom, {".PDF"}); }
bool EstFichierCMT(const QString& Nom) { return ExtensionParmi(Nom, {".CMT"}); }
bool EstEtatQuickRep(const QString& Nom) { return Nom.startsWith(u'*'); }

// The extension is tested before the leading star, so "*liste.pdf" is fePDF and "*liste" is
// feQuickRep.
TFormatEtat TypeFichierEtat(const QString& Nom)
{
    if (EstFichierMTE(Nom))
        return feMTE;
    if (EstFichierExcel(Nom))
        return feExcel;
    if (EstFichierWord(Nom))
        return feWord;
    if (EstFichierPDF(Nom))
        return fePDF;
    if (EstFichierCMT(Nom))
        return feCmt;
    if (EstEtatQuickRep(Nom))
        return feQuickRep;
    return feInconnu;
}

// Destroys the component at once. A list that still held its pointer would be left dangling, so it
// must be taken out of the lists first.
void TModeleMTE::Liberer(TCComposant* Composant)
{
    std::erase_if(FStock, [Composant](const std::unique_ptr<TCComposant>& c) { return c.get() == Composant; });
}

int LireVersionMTE(QByteArrayView Debut)
{
    if (Debut.size() < TailleSignature || Debut[0] != 3 || Debut.sliced(1, 3) != QByteArrayView("MTE"))
        return -1;
    // The cast keeps a version byte above 127 positive, so it can't be confused with the -1 of a
    // bad signature.
    return static_cast<quint8>(Debut[4]);
}

QByteArray EcrireEnteteMTE(const TEnregHeader& Header)
{
    // The explicit length of 4 leaves out the literal's final zero; the version byte must come
    // fifth, where LireVersionMTE looks for it.
    QByteArray octets("\x03MTE", 4);
    octets.append(static_cast<char>(VersionMTE));
    octets.append(EcrireHeader(Header));
    return octets;
}

// Reading.

void TChargerMTE::Charger()
{
    // A name starting with a star is not checked on disk. For the others both files are checked
    // before the model is touched.
    if (!Fichier.startsWith(u'*')) {
        if (!ZUBFichier::Existe(Fichier))
            throw EMoteurImpression(ceOuvertureImpossible, Fichier);
        if (!FichierStyle.isEmpty() && !ZUBFichier::Existe(FichierStyle))
            throw EMoteurImpression(ceOuvertureImpossible, FichierStyle);
    }
    const TFormatEtat format = TypeFichierEtat(Fichier);
    bool appliquerStyle = false;
    if (format == feMTE) {
        // The template is read even when there is no style. LireFichierMTE returns true when no
        // component has a style anchor, and the style file is then not opened.
        appliquerStyle = !LireFichierMTE(Fichier, nullptr, QString()) && !FichierStyle.isEmpty();
    } else if (format == feExcel || format == feWord || format == fePDF) {
        ConstruirePageParDefaut();
        appliquerStyle = !FichierStyle.isEmpty();
    }
    if (appliquerStyle) {
        TModeleMTE style;
        // The style model lives only for this block: what must outlast it is adopted by FModele in
        // Ranger or copied by value in AppliquerStyles. The document's name is passed for Excel
        // and Word, to be put into the style's OLE component.
        LireFichierMTE(FichierStyle, &style, format == feExcel || format == feWord ? Fichier : QString());
        if (style.Composants.NbComposants() > 0)
            AppliquerStyles(style);
    }
    FModele.Header = Header;
    // Must follow the styling: a restyled label moves vertically, and its band is found from its
    // top left corner.
    FModele.Bandes.TrouverComposantsEnfants(FModele.Composants);
}

// Builds the model of a source that is a document and not a template: a default header and one
// band of 748 by 1078 template units.
void TChargerMTE::ConstruirePageParDefaut()
{
    Header = TEnregHeader();
    Header._TypeAcces = taEnreg;
    Header._Orientation = 0;
    auto* page = FModele.Adopter(std::make_unique<TCBande>());
    page->Rect = {0, 0, 748, 1078};
    page->SetTypeBande(tbFDP);
    FModele.Bandes.Ajoute(page, true);
    // Without a style, the document is shown by an OLE component created here. With one, the page
    // background components come from the style, through Ranger.
    if (FichierStyle.isEmpty()) {
        auto* ole = FModele.Adopter(std::make_unique<TCOle>());
        ole->AutoSize = true;
        ole->FeuilleExcelComplete = true;
        ole->NomFichier = Fichier;
        FModele.Composants.Ajoute(ole);
    }
}

// Reads one file, either as the template (ListeStyle null) or as a style. Returns true when none
// of its records carries a style anchor. Errors name the file asked for, not the extracted copy.
bool TChargerMTE::LireFichierMTE(const QString& NomFichier, TModeleMTE* ListeStyle, const QString& FichierOle)
{
    // A zipped template is read from its first entry, extracted into a folder of its own that
    // goes with the reading.
    std::optional<QTemporaryDir> extraction;
    QString lu = NomFichier;
    if (ZUBZip::EstFichierZip(CheminWindows::VersLocal(NomFichier))) {
        extraction.emplace();
        const QString archive = CheminWindows::VersLocal(NomFichier);
        const QString entree = ZUBZip::RetournerNomFichierDansZip(archive);
        // An archive the extraction refuses (an encrypted entry, a name leaving the folder, an
        // entry expanding past reason) is a template that cannot be decompressed, told with the
        // refusal's reason.
        bool extraite = false;
        try {
            // The expansion check comes before the extraction, so a refused archive writes nothing
            // to the temporary folder.
            ZUBZip::VerifierExpansion(archive);
            extraite = !entree.isEmpty() && extraction->isValid() && ZUBZip::ExtraireArchive(archive, extraction->path(), QString(), false);
        } catch (const Exception& e) {
            throw EMoteurImpression(ceDecompressionImpossible, QStringLiteral("%1 : %2").arg(NomFichier, e.Message()));
        }
        if (!extraite)
            throw EMoteurImpression(ceDecompressionImpossible, NomFichier);
        lu = extraction->filePath(entree);
    }
    const QByteArray octets = LireTout(lu);
    const int version = LireVersionMTE(octets);
    if (version < 0)
        throw EMoteurImpression(ceMauvaisFormat, NomFichier);
    TEnregHeader header;
    try {
        // Slicing is valid here: a version of 0 or more means that at least five bytes were read.
        header = LireHeader(static_cast<quint8>(version), QByteArrayView(octets).sliced(TailleSignature));
    } catch (const Exception&) {
        throw EMoteurImpression(ceFichierEndommage, NomFichier);
    }
    // A style's own header is read to get past it but dropped, so the template keeps its header.
    if (!ListeStyle)
        Header = header;
    bool sansAncre = true;
    int rangStyle = 0;
    // Records start after the signature and a header whose size depends on the version: 5 + 1523 =
    // 1528 up to version 4, 5 + 1522 = 1527 after.
    LireEnregistrements(octets, TailleSignature + TailleHeaderVersion(static_cast<quint8>(version)), version, ListeStyle,
                        FichierOle, sansAncre, rangStyle);
    return sansAncre;
}

// Reads records until the end of the bytes. A file that ends with its header gives no component.
void TChargerMTE::LireEnregistrements(QByteArrayView Octets, qsizetype Position, int Version, TModeleMTE* ListeStyle,
                                      const QString& FichierOle, bool& SansAncre, int& RangStyle)
{
    while (Position < Octets.size()) {
        std::unique_ptr<TCComposant> c;
        try {
            c = CreerComposant(static_cast<quint8>(Octets[Position]));
            if (!c)
                throw EEnregistrementMTE(QStringLiteral("Type d'enregistrement %1 inconnu").arg(static_cast<quint8>(Octets[Position])));
            // One type byte, then the length that Lire reports: a record at 1527 whose Lire
            // returns 100 puts the next at 1628. Position moves only after a successful read, so
            // the logged offset is that of the damaged record's type byte.
            Position += 1 + c->Lire(Version, Octets, Position + 1);
        } catch (const Exception& e) {
            ZUBLog::Signaler(QStringLiteral("Modèle endommagé à l'octet %1 : %2").arg(QString::number(Position), e.Message()));
            throw EMoteurImpression(ceFichierEndommage);
        }
        // Noted before Ranger takes the component. A background component that Ranger drops in
        // favour of the style has thus already caused the style to be applied.
        if (c->AncreStyle != esAucun)
            SansAncre = false;
        Ranger(std::move(c), ListeStyle, FichierOle, RangStyle);
    }
}

// Takes ownership of the record. A component that no branch adopts is destroyed on return.
void TChargerMTE::Ranger(std::unique_ptr<TCComposant> C, TModeleMTE* ListeStyle, const QString& FichierOle, int& RangStyle)
{
    const bool estBande = dynamic_cast<TCBande*>(C.get()) != nullptr;
    if (!ListeStyle) {
        // Bands are stacked under one another as they arrive. A component anchored to esFDP is
        // left out when a style file is given, since the style supplies its own.
        if (estBande)
            FModele.Bandes.Ajoute(static_cast<TCBande*>(FModele.Adopter(std::move(C))), true);
        else if (!(C->AncreStyle == esFDP && !FichierStyle.isEmpty()))
            FModele.Composants.Ajoute(FModele.Adopter(std::move(C)));
        return;
    }
    // The bands of a style are ignored; the template's layout stays.
    if (estBande)
        return;
    if (C->AncreStyle == esFDP) {
        if (auto* ole = dynamic_cast<TCOle*>(C.get())) {
            // An OLE component of the style is kept only when there is a document to show in it.
            if (FichierOle.isEmpty())
                return;
            ole->AutoSize = false;
            ole->NomFichier = FichierOle;
        }
        C->ComposantStyle = true;
        // Adopted by the loaded model, as the style model is destroyed at the end of Charger. The
        // rank grows from 1, so these components stand ahead of the template's own and keep the
        // style's order.
        FModele.Composants.Insere(++RangStyle, FModele.Adopter(std::move(C)));
        return;
    }
    ListeStyle->Composants.Ajoute(ListeStyle->Adopter(std::move(C)));
}

// Copies the look of the style's components onto the template's components with the same anchor.
// Values are copied, so nothing refers to the style afterwards.
void TChargerMTE::AppliquerStyles(TModeleMTE& Style)
{
    for (TCComposant* c : FModele.Composants) {
        if (c->AncreStyle == esAucun)
            continue;
        TCComposant* s = nullptr;
        for (TCComposant* candidat : Style.Composants) {
            // The first component of the style with this anchor wins; later ones are ignored.
            if (candidat->AncreStyle == c->AncreStyle) {
                s = candidat;
                break;
            }
        }
        if (!s)
            continue;
        if (TCLabel* label = CommeLabel(c); label && CommeLabel(s)) {
            const TCLabel* modele = CommeLabel(s);
            // Measured before the font is replaced. If the height goes from 11 to 16, the shift is
            // 11 - 16 = -5 and the label moves up by 5, its own height unchanged.
            const int avant = label->Police.HauteurAbsolue();
            label->Police = modele->Police;
            label->Couleur = modele->Couleur;
            label->Transparent = modele->Transparent;
            // The text keeps its bottom line.
            const int decalage = avant - label->Police.HauteurAbsolue();
            label->Rect.Top += decalage;
            label->Rect.Bottom += decalage;
        } else if (TCShape* forme = CommeForme(c); forme && CommeForme(s)) {
            const TCShape* modele = CommeForme(s);
            forme->Brosse = modele->Brosse;
            forme->Couleur = modele->Couleur;
            forme->Contour = modele->Contour;
            forme->CouleurContour = modele->CouleurContour;
            // The one change of outline made: a rectangle may become rounded, while other shapes
            // keep their form.
            if (forme->Forme == cstRectangle && modele->Forme == cstRoundRect)
                forme->Forme = cstRoundRect;
        }
    }
}

void ChargerFichierMTE(const QString& Fichier, TEnregHeader& Header, TModeleMTE& Modele, const QString& FichierStyle)
{
    TChargerMTE chargeur(Modele);
    chargeur.Fichier = Fichier;
    chargeur.FichierStyle = FichierStyle;
    chargeur.Charger();
    Header = chargeur.Header;
}

std::optional<TPolice> PoliceZoneCommentaire(const QString& FichierStyle)
{
    TModeleMTE style;
    TEnregHeader header;
    // The style file is loaded as a plain template, with no style of its own, so its anchored
    // components end up in the model's list.
    ChargerFichierMTE(FichierStyle, header, style);
    for (TCComposant* c : style.Composants) {
        if (const TCLabel* label = CommeLabel(c); label && c->AncreStyle == esCommentaire)
            return label->Police;
    }
    return std::nullopt;
}

// Writing.

namespace {

// The index line of a component, empty for a kind that is not indexed. The first matching type
// decides the key.
QString LigneIndex(const TCComposant* C)
{
    if (const auto* r = dynamic_cast<const TCRubrique*>(C))
        return QStringLiteral("TCRUBRIQUE=%1").arg(r->Code());
    if (const auto* d = dynamic_cast<const TCDyna*>(C))
        return QStringLiteral("TCDYNA=%1").arg(d->Code());
    if (const auto* o = dynamic_cast<const TCOle*>(C))
        return QStringLiteral("TCOLE=%1").arg(o->NomFichier);
    if (const auto* cd = dynamic_cast<const TCCalculDyna*>(C))
        return QStringLiteral("TCCALCULDYNA=%1").arg(cd->Code());
    // Line breaks are removed from the rule, as an entry must fit on one line.
    if (const auto* ca = dynamic_cast<const TCCalcul*>(C))
        return QStringLiteral("TCCALCUL=%1=%2").arg(ca->Code(), QString(ca->Regle()).remove(QStringLiteral("\r\n")));
    return QString();
}

// Only the last extension is replaced: "etat.v2.mte" gives "etat.v2.idx" in the same folder.
QString NomIndex(const QString& Fichier)
{
    const QFileInfo info(Fichier);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".idx"));
}

// QSaveFile writes beside the target and replaces it at commit, so a failed write leaves the
// former file as it was.
void EcrireFichier(const QString& Cible, const QByteArray& Octets)
{
    QSaveFile fichier(Cible);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(Octets) != Octets.size() || !fichier.commit())
        throw EInOutError(QStringLiteral("Ecriture de %1 impossible").arg(Cible));
}

} // namespace

// Also changes the model: parent bands are computed again and merge fields of break bands become
// display-only. With band B1 holding label L1 and calculation K1, and B2 holding chart G1 and
// label L2, the order is B1, L1, B2, L2, K1, G1.
std::vector<TCComposant*> OrdreEnregistrements(TModeleMTE& Modele)
{
    Modele.Bandes.TrouverComposantsEnfants(Modele.Composants);
    // Keeps the components in band order for the two later passes, calculations then charts.
    std::vector<TCComposant*> composants;
    for (TCBande* bande : Modele.Bandes) {
        for (TCComposant* c : bande->ComposantsEnfants()) {
            // A merge field of a break band shows the group's value: it is never typed into.
            if (auto* rubrique = dynamic_cast<TCRubrique*>(c); rubrique && dynamic_cast<TCRupture*>(bande))
                rubrique->NiveauTab = ntDispo;
            composants.push_back(c);
        }
    }
    // A component lying in no band is kept: it follows the last band's.
    for (TCComposant* c : Modele.Composants)
        if (!c->BandeMere())
            composants.push_back(c);
    const auto estChart = [](const TCComposant* c) { return dynamic_cast<const TCChart*>(c) != nullptr; };
    std::vector<TCComposant*> ordre;
    for (TCBande* bande : Modele.Bandes) {
        ordre.push_back(bande);
        for (TCComposant* c : bande->ComposantsEnfants())
            if (!EstCalcul(c) && !estChart(c))
                ordre.push_back(c);
    }
    for (TCComposant* c : Modele.Composants)
        if (!c->BandeMere() && !EstCalcul(c) && !estChart(c))
            ordre.push_back(c);
    for (TCComposant* c : composants)
        if (EstCalcul(c))
            ordre.push_back(c);
    for (TCComposant* c : composants)
        if (estChart(c))
            ordre.push_back(c);
    return ordre;
}

void EnregistrerModeleMTE(const QString& NomFichierPhysique, TModeleMTE& Modele, bool Indexer, bool Compresser)
{
    const QString physique = CheminWindows::VersLocal(NomFichierPhysique);
    const bool index = Indexer && Modele.Bandes.NbComposants() == 1;
    const QString nomIndex = NomIndex(physique);
    // Declared outside the try block because the archiving step below still reads the file written
    // in this folder.
    std::optional<QTemporaryDir> temporaire;
    try {
        // Removed on every save, even without Indexer, so that an index from an earlier save does
        // not outlive the template it described.
        QFile::remove(nomIndex);
        QByteArray octets = EcrireEnteteMTE(Modele.Header);
        QStringList lignes;
        for (TCComposant* c : OrdreEnregistrements(Modele)) {
            if (index && !LigneIndex(c).isEmpty())
                lignes << LigneIndex(c);
            octets.append(c->Ecrire());
        }
        QString cible = physique;
        if (Compresser) {
            temporaire.emplace();
            cible = temporaire->filePath(QFileInfo(physique).fileName());
        }
        EcrireFichier(cible, octets);
        if (!lignes.isEmpty())
            EcrireFichier(nomIndex, CodePage::EncoderAnsi(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    } catch (const Exception& e) {
        ZUBLog::Signaler(QStringLiteral("Enregistrement de %1 : %2").arg(NomFichierPhysique, e.Message()));
        throw EMoteurImpression(ceEcritureImpossible, NomFichierPhysique);
    }
    if (Compresser) {
        // The former template stays until the archive is complete.
        const QString sauvegarde = QFileInfo(physique).dir().filePath(QFileInfo(physique).completeBaseName() + QStringLiteral(".sav"));
        // QFile::rename does not overwrite, so an old ".sav" has to go first. On a first save
        // there is no former template and the rename simply does nothing.
        QFile::remove(sauvegarde);
        QFile::rename(physique, sauvegarde);
        bool archive = false;
        try {
            archive = ZUBZip::ArchiverFichier(physique, temporaire->filePath(QFileInfo(physique).fileName()), QString(),
                                              QString(), QString(), false);
        } catch (const Exception& e) {
            ZUBLog::Signaler(QStringLiteral("Compression de %1 : %2").arg(NomFichierPhysique, e.Message()));
        }
        // Whether archiving threw or returned false, the partial archive is removed and the former
        // template takes its name back.
        if (!archive) {
            QFile::remove(physique);
            QFile::rename(sauvegarde, physique);
            throw EMoteurImpression(ceCompressionImpossible, NomFichierPhysique);
        }
        QFile::remove(sauvegarde);
    }
}

// Page files.

void TIVFImprimante::OuvrirPage()
{
    // Page 3 of "etat" goes to "etat.mte3"; a file left by an earlier print is truncated.
    FPage = std::make_unique<QFile>(CheminWindows::VersLocal(NomFichier + QStringLiteral(".mte") + QString::number(NbPages)));
    if (!FPage->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Création du fichier %1 impossible").arg(FPage->fileName()));
    const QByteArray entete = EcrireEnteteMTE(Header);
    if (FPage->write(entete) != entete.size())
        throw EInOutError(QStringLiteral("Ecriture du fichier %1 impossible").arg(FPage->fileName()));
}

void TIVFImprimante::DebutDocument(const QString& Nom, const TEnregHeader& H)
{
    // These three fields must be set before OuvrirPage, which builds the file name and the header
    // from them.
    NomFichier = Nom;
    Header = H;
    NbPages = 1;
    OuvrirPage();
}

void TIVFImprimante::NouvellePage()
{
    // Closes the current page first; NbPages is then both the count and the number of the new
    // page.
    FinDocument();
    ++NbPages;
    OuvrirPage();
}

void TIVFImprimante::Imprimer(const TCComposant& Composant)
{
    const QByteArray enreg = Composant.Ecrire();
    // Needs an open page: before DebutDocument or after FinDocument this raises. So does a partial
    // write.
    if (!FPage || FPage->write(enreg) != enreg.size())
        throw EInOutError(QStringLiteral("Ecriture de la page %1 impossible").arg(NbPages));
}

// Can be called again without effect. NbPages is kept, so the page count can still be read
// afterwards.
void TIVFImprimante::FinDocument()
{
    if (FPage)
        FPage->close();
    FPage.reset();
}
