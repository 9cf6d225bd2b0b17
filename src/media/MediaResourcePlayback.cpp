// CMediaResourceMainWin, continued: movies and sounds. A movie window made in the small or the
// large movie rectangle (Enlarge and Reduce make it again), and a sound played in a sound window
// with the mouse captured until it ends; StopMedia stops whichever plays.
#include "media/MediaResourceMainWin.h"
#include "media/MediaResourceShared.h"

#include "base/AppServices.h"
#include "media/GrfQTWin.h"
#include "media/QTAudioWin.h"
#include "widgets/RollOverButton.h"

namespace {

const char kSoundErrorText[] =
    "An error has occurred while attempting to play a Quicktime\naudio file.  If this error persists, please reinstall "
    "the\nVeltra Multimedia Encyclopedia to ensure that you\nhave the correct version of Quicktime installed.\n";

}  // namespace

using namespace media_view;

// ---- movies ----

void CMediaResourceMainWin::DestroyMovie()
{
    if (m_pMovieWin != NULL) {
        if (AppServices().ui.pCurrentMovieWnd == m_pMovieWin)
            AppServices().ui.pCurrentMovieWnd = NULL;
        if (m_pMovieWin->GetSafeHwnd() != NULL) {
            m_pMovieWin->ShowWindow(SW_HIDE);
            m_pMovieWin->Destroy();
        }
        delete m_pMovieWin;
        m_pMovieWin = NULL;
    }
    m_bMovieStarted = FALSE;
    for (int i : {btnEnlarge, btnReduce})
        if (m_pButtons[i] != NULL && m_pButtons[i]->GetSafeHwnd() != NULL)
            m_pButtons[i]->ShowWindow(SW_HIDE);
}

BOOL CMediaResourceMainWin::CreateMovie(BOOL bLarge)
{
    DestroyMovie();
    if (m_pDocument == NULL)
        return FALSE;
    const ScreenLayout& L = LayoutOf(m_nScreenClass);
    const CRect rect(L.mediaLeft, L.MediaTop(), L.mediaLeft + (bLarge ? 512 : 256), L.MediaTop() + (bLarge ? 384 : 192));
    m_pMovieWin = new CGrfQTWin;
    if (!m_pMovieWin->Create(m_pDocument, this, rect)) {
        delete m_pMovieWin;
        m_pMovieWin = NULL;
        return FALSE;
    }
    m_bEnlarged = bLarge;
    AppServices().ui.pCurrentMovieWnd = m_pMovieWin;
    m_nDisplay = mediaMovie;
    // The view's palette takes the movie's colours, so that a 256-colour screen shows them.
    BuildPaletteFromShown();
    if (IsWindowVisible())
        RealizeOwnPalette(NULL, FALSE, FALSE);
    Layout(-1, -1);
    m_pMovieWin->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    if (m_nScreenClass != 0) {
        m_pButtons[btnReduce]->ShowWindow(bLarge ? SW_SHOWNA : SW_HIDE);
        m_pButtons[btnEnlarge]->ShowWindow(bLarge ? SW_HIDE : SW_SHOWNA);
    }
    m_bMovieStarted = TRUE;
    return TRUE;
}

void CMediaResourceMainWin::OnEnlarge()
{
    RemakeMovie(TRUE);
}

void CMediaResourceMainWin::OnReduce()
{
    RemakeMovie(FALSE);
}

void CMediaResourceMainWin::RemakeMovie(BOOL bLarge)
{
    if (m_nDisplay != mediaMovie && m_pMovieWin == NULL)
        return;
    if (!CreateMovie(bLarge))
        MessageBox(kMovieErrorText, "VL2000 - Quicktime Error", MB_OK);
    m_pButtons[bLarge ? btnEnlarge : btnReduce]->SetDib(0);
}

// ---- sounds ----

void CMediaResourceMainWin::EndSound()
{
    if (m_pSoundWin == NULL)
        return;
    if (GetCapture() == this)
        ReleaseCapture();
    CQTAudioWin* pSound = m_pSoundWin;
    m_pSoundWin = NULL;
    if (pSound->GetSafeHwnd() != NULL)
        pSound->Destroy();
    delete pSound;
    m_bSoundPlaying = FALSE;
}

void CMediaResourceMainWin::PlaySoundPath(const CString& strPath)
{
    if (m_pSoundWin != NULL) {
        EndSound();
        return;
    }
    m_pSoundWin = new CQTAudioWin;
    if (m_pSoundWin->Create(this) && m_pSoundWin->OpenAndPlay(strPath) == 0) {
        m_bSoundPlaying = TRUE;
        SetCapture();
        return;
    }
    delete m_pSoundWin;
    m_pSoundWin = NULL;
    MessageBox(kSoundErrorText, "VL99 - Quicktime Error", MB_OK);
}

int CMediaResourceMainWin::StopMedia()
{
    if (m_pMovieWin != NULL && m_pMovieWin->GetSafeHwnd() != NULL) {
        m_pMovieWin->Stop();
        // A stopped movie gives the screen's colours back: the view in front (this one, whose
        // palette holds the movie's colours, or another when this one hides) realises its own.
        if (AppServices().ui.pCurrentMovieWnd == m_pMovieWin)
            AppServices().ui.pCurrentMovieWnd = NULL;
        return 1;
    }
    if (m_bSoundPlaying || m_pSoundWin != NULL)
        EndSound();
    return 0;
}
