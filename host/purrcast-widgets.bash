# bash completion for purrcast-widgets: its commands, their options and the choices those take.
# Widget kinds and their families come from the binary itself (`catalogue`), store keys from
# `store dump` on the groups root given on the line, so they never fall behind the program.

# The words of `catalogue`: "N. KIND  "NAME"  [family,family]  Provider -> View".
_purrcast_widgets_kinds() {
  "$1" catalogue 2>/dev/null | awk '{ print $2 }'
}

_purrcast_widgets_families() {
  local program="$1" kind="$2"
  if [[ -n $kind ]]; then
    "$program" catalogue 2>/dev/null | awk -v kind="$kind" '$2 == kind { gsub(/.*\[|\].*/, ""); gsub(/,/, " "); print }'
  else
    echo "systemSmall systemMedium systemLarge accessoryCircular accessoryRectangular accessoryInline"
  fi
}

_purrcast_widgets_keys() {
  "$@" store dump 2>/dev/null | sed -n 's/^  "\(.*\)": {$/\1/p'
}

# Scenario names: the *.json files of the folder the program reads them from.
_purrcast_widgets_scenarios() {
  local folder="${PURRCAST_SCENARIOS:-/usr/share/purrcast-widgets/scenarios}"
  echo all
  [[ -d $folder ]] && find "$folder" -maxdepth 1 -name '*.json' -printf '%f\n' 2>/dev/null | sed 's/\.json$//'
}

_purrcast_widgets_files() {
  local IFS=$'\n'
  if [[ $1 == directories ]]; then
    COMPREPLY=($(compgen -d -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
  compopt -o filenames 2>/dev/null
}

_purrcast_widgets() {
  local cur="${COMP_WORDS[COMP_CWORD]}" prev="${COMP_WORDS[COMP_CWORD - 1]}"
  local program="${COMP_WORDS[0]}"
  local command="" subcommand="" first_argument="" arguments=0 word index
  local -a globals=()

  # Which command (and subcommand) the line is in, skipping options and their values; the
  # global options are kept so dynamic lists read the same store as the command will.
  for ((index = 1; index < COMP_CWORD; index++)); do
    word="${COMP_WORDS[index]}"
    case "$word" in
      --groups | --now | --seed | --locale | --tz | --weather)
        [[ -z $command ]] && globals+=("$word" "${COMP_WORDS[index + 1]}")
        ((index++))
        continue
        ;;
      --family | --scheme | --mode | --entry | --scale | --format | --out | --port | --jobs | --lat | --lon | \
        --deadline | --attributes | --state | --demo | --presentation | --frame | --string | --int | --real | \
        --bool | --ints | --strings | --screen | --scenario | --check | --allow-list)
        ((index++))
        continue
        ;;
      -*) continue ;;
    esac
    if [[ -z $command ]]; then
      command="$word"
    elif [[ -z $subcommand && $command =~ ^(store|photo|activity|control)$ ]]; then
      subcommand="$word"
    else
      [[ -z $first_argument ]] && first_argument="$word"
      ((arguments++))
    fi
  done

  case "$prev" in
    --groups) _purrcast_widgets_files directories; return ;;
    --out)
      if [[ $command == gallery ]]; then _purrcast_widgets_files directories; else _purrcast_widgets_files; fi
      return
      ;;
    --attributes | --state) _purrcast_widgets_files; return ;;
    --weather)
      if [[ $cur == file=* ]]; then
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -P file= -- "${cur#file=}"))
        compopt -o filenames 2>/dev/null
      else
        COMPREPLY=($(compgen -W "none open-meteo weatherkit file=" -- "$cur"))
        [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
      fi
      return
      ;;
    --tz)
      if [[ -r /usr/share/zoneinfo/tzdata.zi ]]; then
        COMPREPLY=($(compgen -W "UTC $(awk '$1 == "Z" { print $2 } $1 == "L" { print $3 }' /usr/share/zoneinfo/tzdata.zi)" -- "$cur"))
      fi
      return
      ;;
    --family)
      local kind=""
      [[ $command =~ ^(placeholder|snapshot|timeline|render)$ ]] && kind="$first_argument"
      COMPREPLY=($(compgen -W "$(_purrcast_widgets_families "$program" "$kind")" -- "$cur"))
      return
      ;;
    --scheme) COMPREPLY=($(compgen -W "light dark" -- "$cur")); return ;;
    --screen)
      COMPREPLY=($(compgen -W "all 320x568 375x667 375x812 390x844 393x852 414x896 428x926 430x932" -- "$cur"))
      return
      ;;
    --scenario) COMPREPLY=($(compgen -W "$(_purrcast_widgets_scenarios)" -- "$cur")); return ;;
    --check)
      COMPREPLY=($(compgen -W "reading-cut text-cut text-wrapped text-small shrunk-with-room text-overlap outside-bounds missing-image no-font low-contrast" -- "$cur"))
      return
      ;;
    --allow-list) _purrcast_widgets_files; return ;;
    --mode) COMPREPLY=($(compgen -W "fullColor accented vibrant" -- "$cur")); return ;;
    --entry) COMPREPLY=($(compgen -W "placeholder snapshot 0 1" -- "$cur")); return ;;
    --format) COMPREPLY=($(compgen -W "png svg pdf tree" -- "$cur")); return ;;
    --presentation)
      COMPREPLY=($(compgen -W "lock expanded compact compactLeading compactTrailing minimal" -- "$cur"))
      return
      ;;
    --demo) COMPREPLY=($(compgen -W "raining dry snow hail" -- "$cur")); return ;;
    --bool) COMPREPLY=($(compgen -W "true false" -- "$cur")); return ;;
    --now | --seed | --locale | --scale | --port | --jobs | --lat | --lon | --deadline | --frame | --string | \
      --int | --real | --ints | --strings)
      return
      ;;
  esac

  local options=""
  case "$command/$subcommand" in
    /) options="--groups --now --seed --locale --tz --weather --help --version" ;;
    catalogue/*) options="--json" ;;
    placeholder/* | snapshot/* | timeline/*) options="--family --preview" ;;
    render/*) options="--family --scheme --mode --entry --scale --format --out --preview --frame --screen" ;;
    gallery/*) options="--out --jobs --screen --scenario" ;;
    audit/*) options="--scenario --screen --check --allow-list --jobs --json --verbose" ;;
    serve/*) options="--port --bind-check --scenario --screen" ;;
    weather/*) options="--lat --lon" ;;
    refresh/*) options="--if-stale --deadline" ;;
    assets/*) options="--out --scale --only --names" ;;
    store/set) options="--string --int --real --bool --ints --strings" ;;
    activity/render) options="--attributes --state --demo --presentation --out --format --scheme --scale" ;;
    activity/decode) options="--state --attributes" ;;
    photo/check) options="--family" ;;
    activity/demo-state) options="--attributes" ;;
    control/render) options="--out --format --scheme --scale --preview" ;;
    control/) options="--preview --json" ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
    return
  fi

  local words=""
  case "$command/$subcommand" in
    /) words="catalogue placeholder snapshot timeline render gallery audit serve weather refresh store photo assets activity control" ;;
    store/) words="path get set dump import demo" ;;
    photo/) words="set check" ;;
    activity/) words="render decode demo-state" ;;
    control/) words="render" ;;
    placeholder/* | snapshot/* | timeline/*)
      ((arguments == 0)) && words="$(_purrcast_widgets_kinds "$program")"
      ;;
    render/*)
      ((arguments == 0)) && words="demo $(_purrcast_widgets_kinds "$program")"
      ;;
    store/get | store/set)
      ((arguments == 0)) && words="$(_purrcast_widgets_keys "$program" "${globals[@]}")"
      ;;
    store/import)
      ((arguments == 0)) && _purrcast_widgets_files
      return
      ;;
    photo/set)
      if ((arguments == 0)); then
        words="1 2 3 kawaii supercute"
      elif ((arguments == 1)); then
        _purrcast_widgets_files
        return
      fi
      ;;
    photo/check) ((arguments == 0)) && words="1 2 3 kawaii supercute" ;;
    activity/demo-state) ((arguments == 0)) && words="raining dry snow hail" ;;
  esac
  COMPREPLY=($(compgen -W "$words" -- "$cur"))
}

complete -F _purrcast_widgets purrcast-widgets
