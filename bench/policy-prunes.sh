# Sourced by the benchmark scripts. policy_prunes HOME fills the array `prune` with find tests
# for what the safety policy never lets a walk enter: protected names anywhere, protected
# folders of the home folder, and packages. Use as: find ROOT \( "${prune[@]}" \) -prune -o ...
policy_prunes() {
    local home="$1" suffix relative extension
    prune=(-iname .git -o -iname .ssh -o -iname .gnupg -o -iname keychains -o -iname 'mobile documents')
    for suffix in photoslibrary musiclibrary tvlibrary aplibrary imovielibrary fcpbundle logicx band; do
        prune+=(-o -iname "*.$suffix")
    done
    for relative in library/mail library/messages library/safari library/keychains 'library/mobile documents' \
        library/cloudstorage 'library/application support/mobilesync' 'library/application support/addressbook' \
        library/calendars library/containers/com.apple.mail; do
        prune+=(-o -ipath "$home/$relative")
    done
    for extension in app appex bundle component framework kext mdimporter plugin prefpane qlgenerator saver xpc \
        xcarchive xcodeproj xcworkspace playground docset; do
        prune+=(-o -type d -iname "?*.$extension")
    done
}
