/*
 * Reopens a drawn PDF with qpdf, edits its objects in memory, writes the result to a buffer and
 * then replaces the file with it. FinaliserFichierPDF drives the steps on one shared QPDF object:
 * producer, character maps, outline and page mode are changes to the document, while compression
 * and encryption are settings of the writer and must come before write(). The character maps are
 * rewritten as text, by a pair of functions that share a name: one finds the maps, the other
 * converts one map.
 */
#include "U_FinalisationPDF.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <exception>
#include <vector>

namespace {

std::string Utf8(const QString& s)
{
    return s.toStdString();
}

void EcrireProducteur(QPDF& pdf, const QString& Producteur)
{
    // An empty producer leaves the entry already in the file as it is.
    if (Producteur.isEmpty()) return;
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    // getKey returns a null object for a missing key, so a file without an information dictionary
    // gets a new one. It is made indirect because the trailer must refer to it by reference.
    if (!info.isDictionary()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(Utf8(Producteur)));
}

// One top-level outline entry per bookmark, each pointing at the top left of its page.
void EcrireSignets(QPDF& pdf, const QList<TSignetPDF>& Signets)
{
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    QPDFObjectHandle racine = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    racine.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    std::vector<QPDFObjectHandle> entrees;
    for (const TSignetPDF& s : Signets) {
        // A bookmark outside the document is skipped: with 3 pages, indexes 0 to 2 are kept and 3
        // is dropped.
        if (s.Page < 0 || s.Page >= static_cast<int>(pages.size())) continue;
        QPDFObjectHandle page = pages[static_cast<size_t>(s.Page)].getObjectHandle();
        QPDFObjectHandle dest = QPDFObjectHandle::newArray();
        dest.appendItem(page);
        dest.appendItem(QPDFObjectHandle::newName("/XYZ"));
        dest.appendItem(QPDFObjectHandle::newReal(1.0, 1));
        // PDF heights grow upwards from the bottom, so the top is the fourth number of the page's
        // box: a box of [0 0 595 842] gives a destination at 1, 841.
        const double haut = page.getKey("/MediaBox").getArrayItem(3).getNumericValue();
        dest.appendItem(QPDFObjectHandle::newReal(haut - 1.0, 1));
        // A null zoom keeps the zoom the reader is using.
        dest.appendItem(QPDFObjectHandle::newNull());
        QPDFObjectHandle e = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        e.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(Utf8(s.Titre)));
        e.replaceKey("/Parent", racine);
        e.replaceKey("/Dest", dest);
        entrees.push_back(e);
    }
    // With no valid bookmark the catalog is left alone; the root object created above is then
    // unreferenced and qpdf does not write it.
    if (entrees.empty()) return;
    for (size_t i = 0; i < entrees.size(); ++i) {
        // Siblings form a linked list, built once all entries exist. Of three entries, the first
        // has only /Next, the second has both links and the third only /Prev.
        if (i > 0) entrees[i].replaceKey("/Prev", entrees[i - 1]);
        if (i + 1 < entrees.size()) entrees[i].replaceKey("/Next", entrees[i + 1]);
    }
    racine.replaceKey("/First", entrees.front());
    racine.replaceKey("/Last", entrees.back());
    // A positive count means the entries are shown; as none has children, it is simply their
    // number.
    racine.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(entrees.size())));
    pdf.getRoot().replaceKey("/Outlines", racine);
}

// The letters a ligature glyph stands for, as UTF-16 in hexadecimal; empty for any other value.
QString LettresLigature(uint Valeur)
{
    switch (Valeur) {
    case 0xFB00: return QStringLiteral("00660066");
    case 0xFB01: return QStringLiteral("00660069");
    case 0xFB02: return QStringLiteral("0066006C");
    case 0xFB03: return QStringLiteral("006600660069");
    case 0xFB04: return QStringLiteral("00660066006C");
    // Both "st" ligatures, the one with the long s and the plain one, read as the ordinary letters
    // s and t.
    case 0xFB05:
    case 0xFB06: return QStringLiteral("00730074");
    default: return QString();
    }
}

// A character map whose ligature glyphs ("ﬁ") read as their letters ("fi"): the text a reader copies
// or searches out of the file holds "fichier", not "ﬁchier". A range through a ligature becomes
// the list of its values.
QString DecomposerLigatures(const QString& Carte)
{
    // A whole line only: three codes inside a list ("<0010> <0015> [<0066> <0069> <006C>]") are
    // three values of one range, not a range of their own.
    static const QRegularExpression plage(
        QStringLiteral("^[ \\t]*<([0-9A-Fa-f]{4})>[ \\t]*<([0-9A-Fa-f]{4})>[ \\t]*<([0-9A-Fa-f]{4})>[ \\t]*$"),
        QRegularExpression::MultilineOption);
    // First pass, over ranges. Text is copied up to each rewritten range, and fin marks where the
    // uncopied part begins.
    QString resultat;
    qsizetype fin = 0;
    for (auto it = plage.globalMatch(Carte); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const uint debut = m.captured(1).toUInt(nullptr, 16), dernier = m.captured(2).toUInt(nullptr, 16);
        const uint valeur = m.captured(3).toUInt(nullptr, 16);
        // The order test comes first because the subtraction is unsigned: a reversed range would
        // wrap to a huge length. Ranges over 256 codes are left untouched.
        if (dernier < debut || dernier - debut > 255) continue;
        bool ligature = false;
        QStringList valeurs;
        for (uint i = 0; i <= dernier - debut; ++i) {
            // The values follow one another along the range, so a ligature may sit in the middle.
            // "<0010> <0012> <FB00>" becomes "<0010> <0012> [<00660066> <00660069> <0066006C>]".
            const QString lettres = LettresLigature(valeur + i);
            ligature = ligature || !lettres.isEmpty();
            // Other values keep four digits, padded with zeros: 0x41 is written as 0041.
            const QString code = lettres.isEmpty() ? QStringLiteral("%1").arg(valeur + i, 4, 16, QChar(u'0')).toUpper() : lettres;
            valeurs << QStringLiteral("<%1>").arg(code);
        }
        // fin does not move here, so the unchanged range is copied later along with the text
        // around it.
        if (!ligature) continue;
        resultat += Carte.mid(fin, m.capturedStart() - fin);
        resultat += QStringLiteral("<%1> <%2> [%3]").arg(m.captured(1), m.captured(2), valeurs.join(u' '));
        fin = m.capturedEnd();
    }
    resultat += Carte.mid(fin);
    // The single values (bfchar entries, lists).
    static const QRegularExpression seule(QStringLiteral("<(FB0[0-6])>"), QRegularExpression::CaseInsensitiveOption);
    // Second pass, over the result of the first: an entry such as "<0023> <FB01>" has two codes,
    // so the range pattern missed it, and it becomes "<0023> <00660069>".
    QString sortie;
    fin = 0;
    for (auto it = seule.globalMatch(resultat); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sortie += resultat.mid(fin, m.capturedStart() - fin);
        sortie += QStringLiteral("<%1>").arg(LettresLigature(m.captured(1).toUInt(nullptr, 16)));
        fin = m.capturedEnd();
    }
    return sortie + resultat.mid(fin);
}

void DecomposerLigatures(QPDF& pdf)
{
    // Every object of the file is examined, rather than each page's resources, so a font is found
    // wherever it is used.
    for (QPDFObjectHandle objet : pdf.getAllObjects()) {
        if (!objet.isDictionary() || !objet.hasKey("/ToUnicode")) continue;
        QPDFObjectHandle carte = objet.getKey("/ToUnicode");
        if (!carte.isStream()) continue;
        // The map is usually compressed; this decoding level undoes the general-purpose filters so
        // that it can be read as text.
        const std::shared_ptr<Buffer> donnees = carte.getStreamData(qpdf_dl_generalized);
        // Latin-1 maps each byte to one character and back, so bytes outside the rewritten codes
        // survive the round trip.
        const QString texte = QString::fromLatin1(reinterpret_cast<const char*>(donnees->getBuffer()),
                                                  static_cast<qsizetype>(donnees->getSize()));
        const QString decomposee = DecomposerLigatures(texte);
        // Unchanged maps keep their stream. A replaced one is given as plain data, hence the null
        // filter and parameters; the writer compresses it later if allowed to.
        if (decomposee != texte)
            carte.replaceStreamData(decomposee.toLatin1().toStdString(), QPDFObjectHandle::newNull(),
                                    QPDFObjectHandle::newNull());
    }
}

// A password of the RC4 revisions (2 and 3) is a string of PDFDocEncoding, as readers take it:
// « élève » passed in UTF-8 would give a file its owner cannot open. A character that encoding
// lacks is refused rather than written as something else.
std::string MotDePassePDF(const QString& MotDePasse, const QString& Fichier)
{
    std::string doc;
    // The result is false as soon as one character had to be replaced by '?', and the converted
    // string is then discarded.
    if (!QUtil::utf8_to_pdf_doc(Utf8(MotDePasse), doc, '?'))
        throw EMoteurImpression(ceEcritureImpossible,
                                QStringLiteral("%1 : le mot de passe contient un caractère impossible à chiffrer dans un PDF").arg(Fichier));
    return doc;
}

void Chiffrer(QPDFWriter& w, const TFinalisationPDF& F, const QString& Fichier)
{
    const TProtectionPDF& p = F.Protection;
    // A user password is enough to encrypt, even without wpEncryptFile. In the opposite case the
    // file opens without asking for a password but still carries its permissions.
    if (!p.Contient(wpEncryptFile) && F.MotDePasseUtilisateur.isEmpty()) return;
    const std::string user = MotDePassePDF(F.MotDePasseUtilisateur, Fichier);
    const std::string owner = MotDePassePDF(p.MotDePasseProprietaire, Fichier);
    const bool imprimer = p.Contient(wpEnablePrinting);
    const bool copier = p.Contient(wpEnableCopying);
    const bool formulaires = p.Contient(wpEnableForms);
    // Revision 3 uses a 128-bit key, revision 2 a 40-bit one. Copying also decides access for
    // accessibility tools, and forms also allow annotations. Page assembly and other changes are
    // refused; revision 2 has fewer flags, so its single "modify" flag is refused.
    if (p.Securite == wpp128bit)
        w.setR3EncryptionParametersInsecure(user.c_str(), owner.c_str(), copier, copier, false, formulaires,
                                            formulaires, false, imprimer ? qpdf_r3p_full : qpdf_r3p_none);
    else
        w.setR2EncryptionParametersInsecure(user.c_str(), owner.c_str(), imprimer, false, copier, formulaires);
}

} // namespace

void FinaliserFichierPDF(const QString& Fichier, const TFinalisationPDF& F)
{
    std::shared_ptr<Buffer> resultat;
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(Fichier).constData());
        EcrireProducteur(pdf, F.Producteur);
        DecomposerLigatures(pdf);
        EcrireSignets(pdf, F.Signets);
        if (F.OuvrirSignets) pdf.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        QPDFWriter w(pdf);
        // qpdf reads objects from the source file as it needs them, up to the end of write(), so
        // the output cannot go straight over that file.
        w.setOutputMemory();
        if (!F.CompresserFlux) {
            // Both settings are needed: the first stops new compression, the second expands
            // streams already compressed. Image formats such as JPEG are not general-purpose
            // filters and stay encoded.
            w.setCompressStreams(false);
            w.setDecodeLevel(qpdf_dl_generalized);
        }
        Chiffrer(w, F, Fichier);
        w.write();
        // The shared buffer outlives the writer. Leaving the block destroys the QPDF object, which
        // releases the source file before it is replaced.
        resultat = w.getBufferSharedPointer();
    } catch (const std::exception& e) {
        throw EMoteurImpression(ceEcritureImpossible, Fichier + QStringLiteral(" : ") + QString::fromUtf8(e.what()));
    }
    // The finished file takes the place of the drawn one in one step: a failure leaves the drawn
    // one whole, never no file.
    QSaveFile fichier(Fichier);
    const auto taille = static_cast<qint64>(resultat->getSize());
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(reinterpret_cast<const char*>(resultat->getBuffer()), taille) != taille
        || !fichier.commit())
        throw EMoteurImpression(ceEcritureImpossible, QStringLiteral("%1 : %2").arg(Fichier, fichier.errorString()));
}
