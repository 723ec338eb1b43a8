#!/usr/bin/env bash
# completion_test.sh COMPLETION: corvane-cli's generated bash completion, as
# bash runs it on a tab: each case is a command line typed so far and the
# words offered for its last word.
set -uo pipefail
script=$1
helpers=/usr/share/bash-completion/bash_completion
if [ ! -r "$helpers" ]; then
  echo "bash-completion is not installed ($helpers)"
  exit 77
fi
# bash_completion only loads in an interactive-looking shell with these on.
set +u
# shellcheck source=/dev/null
. "$helpers"
# shellcheck source=/dev/null
. "$script"
set -u

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
touch a.pdb notes.txt
mkdir sub

# Splits LINE into COMP_WORDS as readline does: blanks separate words, and
# '=' and ':' (of COMP_WORDBREAKS) are words of their own.
split_line() {
  local line=$1 word="" c i
  COMP_WORDS=()
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [[ $c == '\' ]]; then
      word+=${line:i:2}
      ((i++))
    elif [[ $c == ' ' ]]; then
      [[ -n $word ]] && COMP_WORDS+=("$word")
      word=""
    elif [[ $c == '=' || $c == ':' ]]; then
      [[ -n $word ]] && COMP_WORDS+=("$word")
      COMP_WORDS+=("$c")
      word=""
    else
      word+=$c
    fi
  done
  COMP_WORDS+=("$word")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
}

offered() {
  split_line "$1"
  COMPREPLY=()
  _corvane_cli corvane-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}

failures=0
check() {
  local line=$1 expected=$2 got
  got=$(offered "$line")
  if [[ $got == "$expected" ]]; then
    echo "ok: '$line' -> $got"
  else
    echo "FAILED: '$line': expected [$expected], got [$got]"
    failures=$((failures + 1))
  fi
}

# command line typed so far                     words offered (sorted)
check 'corvane-cli '                            'add backups check copy create delete device diff dump export field fields find forms formula help import info install log merge new protect quick-field recalc restore set settings sort sync users view views'
check 'corvane-cli d'                           'delete device diff dump'
check 'corvane-cli -'                           '--help --version -h'
check 'corvane-cli dump --fo'                   '--format'
check 'corvane-cli dump --format '              'csv json text tsv'
check 'corvane-cli info --format '              'json text'
check 'corvane-cli dump --format=j'             'json'
check 'corvane-cli dump --decimal '             ', .'
check 'corvane-cli dump --date-format %d.'      '%d.%m.%Y %d.%m.%y'
check 'corvane-cli dump --time-format %I'       '%I:%M:%S\ %p %I:%M\ %p'
check 'corvane-cli dump --time-format %H:%M:'   '%S'
check 'corvane-cli dump --view '                ''
check 'corvane-cli dump --quick '               ''
check 'corvane-cli export a.pdb out.csv --d'    '--date-format --decimal --delimiter'
check 'corvane-cli dump '                       'a.pdb notes.txt sub'
check 'corvane-cli dump --view 2 '              'a.pdb notes.txt sub'
check 'corvane-cli dump a.pdb --password-file ' 'a.pdb notes.txt sub'
check 'corvane-cli create --from n'             'notes.txt'
check 'corvane-cli copy --name Copy a.pdb '     'a.pdb notes.txt sub'
check 'corvane-cli copy a.pdb --name '          ''
check 'corvane-cli copy --name=Copy a.pdb '     'a.pdb notes.txt sub'
check 'corvane-cli check a.pdb a.pdb '          'a.pdb notes.txt sub'
check 'corvane-cli copy a.pdb b.pdb '           ''
check 'corvane-cli bogus '                      ''
# commands of a command: field add, users add-device, ...
check 'corvane-cli field '                      'add delete move rename retype set'
check 'corvane-cli field re'                    'rename retype'
check 'corvane-cli field -'                     '--help -h'
check 'corvane-cli field add --ty'              '--type'
check 'corvane-cli field add a.pdb Qty --linked' '--linked-field'
check 'corvane-cli field add '                  'a.pdb notes.txt sub'
check 'corvane-cli field set a.pdb Qty --database ' ''
check 'corvane-cli protect '                    'encryption permissions'
check 'corvane-cli users --format '             'json text'
check 'corvane-cli users --format json '        'add-android add-device delete'
check 'corvane-cli users --format json add-d'   'add-device'

if ((failures)); then
  echo "$failures completion case(s) failed"
  exit 1
fi
