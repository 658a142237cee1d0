#include "U_FinalisationPDF.h"

#include <QFile>
#include <QFileInfo>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <vector>

namespace {

std::string Utf8(const QString& s)
{
    return s.toStdString();
}

void EcrireProducteur(QPDF& pdf, const QString& Producteur)
{
    if (Producteur.isEmpty()) return;
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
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
        if (s.Page < 0 || s.Page >= static_cast<int>(pages.size())) continue;
        QPDFObjectHandle page = pages[static_cast<size_t>(s.Page)].getObjectHandle();
        QPDFObjectHandle dest = QPDFObjectHandle::newArray();
        dest.appendItem(page);
        dest.appendItem(QPDFObjectHandle::newName("/XYZ"));
        dest.appendItem(QPDFObjectHandle::newReal(1.0, 1));
        const double haut = page.getKey("/MediaBox").getArrayItem(3).getNumericValue();
        dest.appendItem(QPDFObjectHandle::newReal(haut - 1.0, 1));
        dest.appendItem(QPDFObjectHandle::newNull());
        QPDFObjectHandle e = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        e.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(Utf8(s.Titre)));
        e.replaceKey("/Parent", racine);
        e.replaceKey("/Dest", dest);
        entrees.push_back(e);
    }
    if (entrees.empty()) return;
    for (size_t i = 0; i < entrees.size(); ++i) {
        if (i > 0) entrees[i].replaceKey("/Prev", entrees[i - 1]);
        if (i + 1 < entrees.size()) entrees[i].replaceKey("/Next", entrees[i + 1]);
    }
    racine.replaceKey("/First", entrees.front());
    racine.replaceKey("/Last", entrees.back());
    racine.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(entrees.size())));
    pdf.getRoot().replaceKey("/Outlines", racine);
}

void Chiffrer(QPDFWriter& w, const TFinalisationPDF& F)
{
    const TProtectionPDF& p = F.Protection;
    if (!p.Contient(wpEncryptFile) && F.MotDePasseUtilisateur.isEmpty()) return;
    const std::string user = Utf8(F.MotDePasseUtilisateur);
    const std::string owner = Utf8(p.MotDePasseProprietaire);
    const bool imprimer = p.Contient(wpEnablePrinting);
    const bool copier = p.Contient(wpEnableCopying);
    const bool formulaires = p.Contient(wpEnableForms);
    if (p.Securite == wpp128bit)
        w.setR3EncryptionParametersInsecure(user.c_str(), owner.c_str(), copier, copier, false, formulaires,
                                            formulaires, false, imprimer ? qpdf_r3p_full : qpdf_r3p_none);
    else
        w.setR2EncryptionParametersInsecure(user.c_str(), owner.c_str(), imprimer, false, copier, formulaires);
}

} // namespace

void FinaliserFichierPDF(const QString& Fichier, const TFinalisationPDF& F)
{
    const QString provisoire = Fichier + QStringLiteral(".tmp");
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(Fichier).constData());
        EcrireProducteur(pdf, F.Producteur);
        EcrireSignets(pdf, F.Signets);
        if (F.OuvrirSignets) pdf.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        QPDFWriter w(pdf, QFile::encodeName(provisoire).constData());
        if (!F.CompresserFlux) {
            w.setCompressStreams(false);
            w.setDecodeLevel(qpdf_dl_generalized);
        }
        Chiffrer(w, F);
        w.write();
    } catch (const std::exception& e) {
        QFile::remove(provisoire);
        throw EMoteurImpression(ceEcritureImpossible, Fichier + QStringLiteral(" : ") + QString::fromUtf8(e.what()));
    }
    QFile::remove(Fichier);
    if (!QFile::rename(provisoire, Fichier))
        throw EMoteurImpression(ceEcritureImpossible, Fichier);
}
